/*
 * Binds the program's grab key as a global shortcut through the xdg-desktop-portal GlobalShortcuts
 * interface, and turns the portal's Activated signal into notifyPressed. registerKey converts the
 * key to a trigger; then, unless a probe answer is still pending, createSession runs
 * CreateSession, and bind runs BindShortcuts unless that answer already lists the shortcut as
 * bound. Each step replaces m_request, whose answer arrives through a callback, and setState
 * reports the step through stateChanged. Any refusal closes the session, and only the first
 * refusal per object is logged and shown as a warning to the user.
 */
#include "capture/wayland/PortalHotKeyBackend.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>

#include "capture/CaptureLog.h"
#include "capture/wayland/PortalRequest.h"
#include "capture/wayland/PortalShortcutTrigger.h"
#include "capture/wayland/PortalShortcutsProbe.h"
#include "util/Prompts.h"

namespace {

const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString SessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// One entry of the portal's shortcut list, marshalled as a D-Bus struct of a string and a
// string-to-variant map.
struct PortalShortcut {
    QString id;
    QVariantMap options;
};

QString pathOf(const QVariant& handle) {
    // Older services send the handle as a string, newer ones as an object path.
    if (handle.userType() == qMetaTypeId<QDBusObjectPath>()) {
        return handle.value<QDBusObjectPath>().path();
    }
    return handle.toString();
}

// Portal answers use 0 for success, 1 for a cancelled request and higher values for other
// refusals; any value of 0 or below here gives back the failure text passed in.
QString refusal(int response, const QString& failure) {
    if (response == 1) {
        return QStringLiteral("the request was cancelled");
    }
    if (response > 1) {
        return QStringLiteral("the desktop refused it (code %1)").arg(response);
    }
    return failure;
}

}  // namespace

Q_DECLARE_METATYPE(PortalShortcut)

namespace {

// Marshals the (sa{sv}) struct, so a list of these travels as a(sa{sv}), the shortcuts type that
// the GlobalShortcuts methods take and answer with.
QDBusArgument& operator<<(QDBusArgument& out, const PortalShortcut& shortcut) {
    out.beginStructure();
    out << shortcut.id << shortcut.options;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, PortalShortcut& shortcut) {
    in.beginStructure();
    in >> shortcut.id >> shortcut.options;
    in.endStructure();
    return in;
}

// Sent both at CreateSession and at BindShortcuts; the trigger is only a preference that the
// desktop may change.
QList<PortalShortcut> grabShortcuts(const QString& trigger) {
    return {{PortalHotKeyBackend::ShortcutId,
             {{QStringLiteral("description"), QStringLiteral("Grab the screen into Shotwire")},
              {QStringLiteral("preferred_trigger"), trigger}}}};
}

// The shortcuts an answer lists as bound, or nothing when it holds no list.
std::optional<QList<PortalShortcut>> shortcutsIn(const QVariantMap& results) {
    const QVariant list = results.value(QStringLiteral("shortcuts"));
    // A missing key gives an invalid variant that fails this check, so an absent list is told
    // apart from an empty one.
    if (!list.canConvert<QDBusArgument>()) {
        return std::nullopt;
    }
    return qdbus_cast<QList<PortalShortcut>>(list.value<QDBusArgument>());
}

bool isOurs(const PortalShortcut& shortcut) {
    return shortcut.id == PortalHotKeyBackend::ShortcutId;
}

// The trigger the desktop reports for our shortcut in a BindShortcuts answer (or, from Plasma 5,
// a CreateSession one).
QString boundTriggerIn(const QVariantMap& results) {
    const QList<PortalShortcut> listed = shortcutsIn(results).value_or(QList<PortalShortcut>());
    const auto ours = std::find_if(listed.begin(), listed.end(), isOurs);
    return ours == listed.end()
               ? QString()
               : ours->options.value(QStringLiteral("trigger_description")).toString();
}

// A desktop that lists what it bound without our shortcut took the request and bound nothing:
// Plasma 5 does so when the frontend no longer passes on the shortcuts named at CreateSession.
bool answerLeftUnbound(const QVariantMap& results) {
    const auto listed = shortcutsIn(results);
    // An answer with no list at all does not count as unbound; only a list that lacks our entry
    // does.
    return listed && std::none_of(listed->begin(), listed->end(), isOurs);
}

}  // namespace

const QString PortalHotKeyBackend::ShortcutId = QStringLiteral("grab");

PortalHotKeyBackend::PortalHotKeyBackend(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    // Registered before the signal connection below and before any call marshals a PortalShortcut
    // list.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    // Qt finds a slot's argument types by name, which works only for registered ones.
    qRegisterMetaType<QDBusObjectPath>();
    // Activated is heard for every session on the portal object; onActivated filters by session
    // and id.
    const bool heard =
        m_bus.connect(PortalRequest::Service, PortalRequest::DesktopPath, ShortcutsInterface,
                      QStringLiteral("Activated"), this,
                      SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    Q_ASSERT(heard);
    Q_UNUSED(heard);
}

PortalHotKeyBackend::~PortalHotKeyBackend() {
    closeSession();
    m_bus.disconnect(PortalRequest::Service, PortalRequest::DesktopPath, ShortcutsInterface,
                     QStringLiteral("Activated"), this,
                     SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

void PortalHotKeyBackend::setTimeouts(int timeoutMs, int bindTimeoutMs) {
    m_timeoutMs = timeoutMs;
    m_bindTimeoutMs = bindTimeoutMs;
}

void PortalHotKeyBackend::awaitOffer(PortalShortcutsProbe& probe) {
    switch (probe.answer()) {
        case PortalShortcutsProbe::Answer::Offered:
            return;
        case PortalShortcutsProbe::Answer::Lacking:
            // Remembered, so registerKey refuses at once on a desktop without portal shortcuts.
            m_offerLacking = true;
            return;
        case PortalShortcutsProbe::Answer::Unknown:
            break;
    }
    m_offerPending = true;
    // Until the answer comes, registerKey records the wish but leaves createSession to
    // settleOffer.
    connect(&probe, &PortalShortcutsProbe::answered, this, &PortalHotKeyBackend::settleOffer);
}

void PortalHotKeyBackend::settleOffer(bool offered) {
    m_offerPending = false;
    m_offerLacking = !offered;
    if (!offered) {
        // Goes to Failed without calling fail(), so no session is closed and no warning is queued.
        setState(State::Failed);
    } else if (m_wanted) {
        createSession();
    }
}

bool PortalHotKeyBackend::registerKey(std::uint16_t shortcut) {
    m_trigger = PortalShortcutTrigger::FromShortcut(shortcut);
    // An empty trigger means the key has no portal form; either case returns false and leaves the
    // state untouched.
    if (m_trigger.isEmpty() || m_offerLacking) {
        return false;
    }
    m_wanted = true;
    // Any earlier session goes first, so a changed key is bound afresh in a new session.
    closeSession();
    if (!m_offerPending) {
        // While the probe is pending, m_wanted makes settleOffer start the session later; true is
        // returned either way.
        createSession();
    }
    return true;
}

void PortalHotKeyBackend::unregisterKey() {
    m_wanted = false;
    closeSession();
    setState(State::Idle);
}

void PortalHotKeyBackend::createSession() {
    // handle_token names the request whose answer carries the results; session_handle_token names
    // the session.
    const QString token = PortalRequest::newToken();
    const QString sessionToken = PortalRequest::newToken();
    // Known before the answer, so a session still being made can be closed too.
    m_session = PortalRequest::handlePath(m_bus, QStringLiteral("session"), sessionToken);
    QDBusMessage call =
        QDBusMessage::createMethodCall(PortalRequest::Service, PortalRequest::DesktopPath,
                                       ShortcutsInterface, QStringLiteral("CreateSession"));
    // Plasma 5 binds only the shortcuts named here, as an early draft of the portal had it; later
    // desktops ignore them and bind on BindShortcuts.
    call << QVariantMap{
        {QStringLiteral("handle_token"), token},
        {QStringLiteral("session_handle_token"), sessionToken},
        {QStringLiteral("shortcuts"), QVariant::fromValue(grabShortcuts(m_trigger))}};
    // The previous request is dropped before its replacement is made, so only the new request's
    // answer is awaited.
    dropRequest();
    m_request = std::make_unique<PortalRequest>(m_bus);
    setState(State::Creating);
    m_request->send(call, token, m_timeoutMs,
                    [this](int response, const QVariantMap& results, const QString& failure) {
                        sessionCreated(response, results, failure);
                    });
}

void PortalHotKeyBackend::sessionCreated(int response, const QVariantMap& results,
                                         const QString& failure) {
    if (response != 0) {
        fail(response, failure);
        return;
    }
    const QString session = pathOf(results.value(QStringLiteral("session_handle")));
    // The session handle in the answer wins over the predicted path; without one, the prediction
    // stays.
    if (!session.isEmpty()) {
        m_session = session;
    }
    // Bound already. Plasma 5 would answer BindShortcuts only by opening its shortcut
    // settings in front of the user, at every start.
    m_boundTrigger = boundTriggerIn(results);
    if (!m_boundTrigger.isEmpty()) {
        setState(State::Bound);
        return;
    }
    bind();
}

void PortalHotKeyBackend::bind() {
    const QString token = PortalRequest::newToken();
    QDBusMessage call =
        QDBusMessage::createMethodCall(PortalRequest::Service, PortalRequest::DesktopPath,
                                       ShortcutsInterface, QStringLiteral("BindShortcuts"));
    // The arguments are the session path, the shortcut list, an empty parent window, and options
    // carrying the handle token; the bind uses its own, separate timeout.
    call << QVariant::fromValue(QDBusObjectPath(m_session))
         << QVariant::fromValue(grabShortcuts(m_trigger)) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}};
    dropRequest();
    m_request = std::make_unique<PortalRequest>(m_bus);
    setState(State::Binding);
    m_request->send(call, token, m_bindTimeoutMs,
                    [this](int response, const QVariantMap& results, const QString& failure) {
                        bound(response, results, failure);
                    });
}

void PortalHotKeyBackend::bound(int response, const QVariantMap& results, const QString& failure) {
    if (response != 0) {
        fail(response, failure);
        return;
    }
    if (answerLeftUnbound(results)) {
        // The response is 0 here, so refusal returns the text given.
        fail(response, QStringLiteral("the desktop answered without binding the key"));
        return;
    }
    // This can be empty if the answer names no trigger; the state is Bound all the same.
    m_boundTrigger = boundTriggerIn(results);
    setState(State::Bound);
}

void PortalHotKeyBackend::dropRequest() {
    // The request may be the one whose answer is running now, so it goes from the event loop.
    if (m_request) {
        m_request->cancel();
        m_request.release()->deleteLater();
    }
}

void PortalHotKeyBackend::closeSession() {
    dropRequest();
    m_boundTrigger.clear();
    // Close is sent without waiting for a reply, and the path is forgotten at once, so a second
    // call sends nothing.
    if (!m_session.isEmpty()) {
        m_bus.send(QDBusMessage::createMethodCall(PortalRequest::Service, m_session,
                                                  SessionInterface, QStringLiteral("Close")));
        m_session.clear();
    }
}

void PortalHotKeyBackend::fail(int response, const QString& failure) {
    // The session is closed and the state failed before any warning, so each failure resets the
    // session even when no message follows.
    closeSession();
    setState(State::Failed);
    // Only the first failure of this object is logged and shown; later failures just change the
    // state.
    if (std::exchange(m_told, true)) {
        return;
    }
    // Not from inside the bus's dispatch: the message box runs an event loop of its own.
    const QString text =
        QStringLiteral(
            "Shotwire could not bind its hot key (%1) through the desktop's shortcut "
            "service: %2. Pressing the key does nothing.\n\n"
            "To grab the screen with a key, bind the command \"shotwire --grab\" to "
            "a shortcut in your desktop's keyboard settings.")
            .arg(m_trigger, refusal(response, failure));
    qCWarning(lcCapture).noquote() << "hot key not bound:" << refusal(response, failure);
    QMetaObject::invokeMethod(
        this, [text] { Prompts::instance().warning(text, QStringLiteral("Shotwire")); },
        Qt::QueuedConnection);
}

void PortalHotKeyBackend::setState(State state) {
    // Reported only on a change, so failing twice in a row emits Failed once.
    if (state != m_state) {
        m_state = state;
        emit stateChanged(state);
    }
}

void PortalHotKeyBackend::onActivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                                      const QVariantMap&) {
    // Presses that come during Creating or Binding, or for another session or another shortcut id,
    // are ignored.
    if (m_state == State::Bound && session.path() == m_session && id == ShortcutId) {
        notifyPressed();
    }
}
