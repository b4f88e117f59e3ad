/*
 * Plays a desktop's global-shortcuts backend on a test bus. The constructor registers D-Bus
 * marshalling for (id, options) shortcut structures, claims BusName and serves every object at or
 * below the portal desktop path. handleMessage routes CreateSession, BindShortcuts and Close. The
 * first two go through BindAll, which records each requested shortcut in bindings and builds the
 * answer list, and then Reply, which turns the scripted Answer into a response code and results or
 * holds the call open. bindsAtCreate decides which of the two calls does the binding, and activate
 * emits Activated so a test can press a bound key.
 */
#include "ScriptedShortcutsBackend.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>

namespace {

// One shortcut as it travels on the bus: an id string and an a{sv} options map, so a list of them
// is a(sa{sv}).
struct ScriptedShortcut {
    QString id;
    QVariantMap options;
};

}  // namespace

// The macro has to stand at global scope, so it sits between the two anonymous namespaces;
// QVariant and qDBusRegisterMetaType need it for the type.
Q_DECLARE_METATYPE(ScriptedShortcut)

namespace {

// Written as a D-Bus structure, so a list of shortcuts goes out as an array of (sa{sv}) structs.
QDBusArgument& operator<<(QDBusArgument& out, const ScriptedShortcut& shortcut) {
    out.beginStructure();
    out << shortcut.id << shortcut.options;
    out.endStructure();
    return out;
}

// The inverse of the writer above; qdbus_cast relies on it to unpack the shortcuts a frontend
// sends.
const QDBusArgument& operator>>(const QDBusArgument& in, ScriptedShortcut& shortcut) {
    in.beginStructure();
    in >> shortcut.id >> shortcut.options;
    in.endStructure();
    return in;
}

const QString DesktopPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ImplInterface = QStringLiteral("org.freedesktop.impl.portal.GlobalShortcuts");

// A missing argument or one that is not an object path gives an empty path.
QString pathArgument(const QDBusMessage& message, int index) {
    return message.arguments().value(index).value<QDBusObjectPath>().path();
}

}  // namespace

const QString ScriptedShortcutsBackend::BusName =
    QStringLiteral("org.freedesktop.impl.portal.desktop.shotwiretest");

// The metatypes must be registered before any qdbus_cast or QVariant::fromValue of them.
// m_registered is true only if both the name and the object were taken. SubPath also delivers
// calls for session objects below the desktop path, which Close needs.
ScriptedShortcutsBackend::ScriptedShortcutsBackend(QDBusConnection bus) : m_bus(std::move(bus)) {
    qDBusRegisterMetaType<ScriptedShortcut>();
    qDBusRegisterMetaType<QList<ScriptedShortcut>>();
    m_registered = m_bus.registerService(BusName) &&
                   m_bus.registerVirtualObject(DesktopPath, this, QDBusConnection::SubPath);
}

// Calls are dispatched by handleMessage whether or not anything is introspected.
QString ScriptedShortcutsBackend::introspect(const QString&) const {
    return QString();
}

// Never marks the call as a delayed reply and keeps it, so the caller waits without an answer.
// GrantedNothing answers success with an empty shortcut list, whatever results holds. Otherwise
// Granted, Cancelled and Failed become response codes 0, 1 and 2, and results travel only with 0;
// for example, Cancelled sends (1, {}).
void ScriptedShortcutsBackend::Reply(const QDBusMessage& message, Answer answer,
                                     const QVariantMap& results) {
    if (answer == Answer::Never) {
        message.setDelayedReply(true);
        m_unanswered << message;
        return;
    }
    if (answer == Answer::GrantedNothing) {
        const QVariantMap none{
            {QStringLiteral("shortcuts"), QVariant::fromValue(QList<ScriptedShortcut>())}};
        m_bus.send(message.createReply({0u, none}));
        return;
    }
    const uint code = answer == Answer::Granted ? 0 : answer == Answer::Cancelled ? 1 : 2;
    m_bus.send(message.createReply({code, code == 0 ? results : QVariantMap()}));
}

// For each asked shortcut it appends a Binding and an answer entry whose trigger_description is
// triggerPrefix plus the preferred trigger. For example, "Ctrl+A" becomes "Press Ctrl+A"; a
// shortcut without preferred_trigger gets only the prefix.
QVariant ScriptedShortcutsBackend::BindAll(const QString& session, const QDBusArgument& asked) {
    QList<ScriptedShortcut> bound;
    for (const ScriptedShortcut& s : qdbus_cast<QList<ScriptedShortcut>>(asked)) {
        const QString trigger = s.options.value(QStringLiteral("preferred_trigger")).toString();
        bindings << Binding{session, s.id, trigger,
                            s.options.value(QStringLiteral("description")).toString()};
        // As desktops answer: the shortcut with the key it got, in words for people.
        bound << ScriptedShortcut{
            s.id,
            {{QStringLiteral("description"), s.options.value(QStringLiteral("description"))},
             {QStringLiteral("trigger_description"), triggerPrefix + trigger}}};
    }
    return QVariant::fromValue(bound);
}

// The session handle is argument 1 and the shortcuts are argument 2. bindCalls counts the call
// even when bindsAtCreate makes it bind nothing.
void ScriptedShortcutsBackend::Bind(const QDBusMessage& message) {
    ++bindCalls;
    const QString session = pathArgument(message, 1);
    const auto asked = message.arguments().value(2).value<QDBusArgument>();
    const QVariant bound =
        bindsAtCreate ? QVariant::fromValue(QList<ScriptedShortcut>()) : BindAll(session, asked);
    Reply(message, bindAnswer, {{QStringLiteral("shortcuts"), bound}});
}

bool ScriptedShortcutsBackend::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    if (message.interface() == ImplInterface &&
        message.member() == QLatin1String("CreateSession")) {
        // The session is recorded even when createAnswer refuses it; the options map is argument
        // 3.
        const QString session = pathArgument(message, 1);
        sessions << session;
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(3));
        const QVariant named = options.value(QStringLiteral("shortcuts"));
        // Older frontends look for the shortcuts the desktop remembers for the application.
        const QVariant bound = bindsAtCreate && named.canConvert<QDBusArgument>()
                                   ? BindAll(session, named.value<QDBusArgument>())
                                   : QVariant::fromValue(QList<ScriptedShortcut>());
        Reply(message, createAnswer, {{QStringLiteral("shortcuts"), bound}});
        return true;
    }
    if (message.interface() == ImplInterface &&
        message.member() == QLatin1String("BindShortcuts")) {
        Bind(message);
        return true;
    }
    // Close on any interface is answered, but only Session closes are recorded, so a Request Close
    // leaves closedSessions unchanged.
    if (message.member() == QLatin1String("Close")) {
        if (message.interface() == QLatin1String("org.freedesktop.impl.portal.Session")) {
            closedSessions << message.path();
        }
        m_bus.send(message.createReply());
        return true;
    }
    // False lets QtDBus answer the caller with an unknown-method error.
    return false;
}

void ScriptedShortcutsBackend::activate(const QString& session, const QString& id) {
    QDBusMessage signal =
        QDBusMessage::createSignal(DesktopPath, ImplInterface, QStringLiteral("Activated"));
    // The timestamp is a fixed 1234 and the options map is empty; the signal goes out from the
    // desktop path on the impl interface for the frontend to relay.
    signal << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(1234)
           << QVariantMap();
    m_bus.send(signal);
}
