#include "settings/SettingsTable.h"

#include "util/ColorValue.h"

#include <algorithm>

namespace {

using Entry = SettingsTable::Entry;
using Type = SettingsTable::Type;
using ReadBy = SettingsTable::ReadBy;
using OutOfRange = SettingsTable::OutOfRange;

Entry text(const char* name, const QString& def, ReadBy by, bool account = false) {
    return {QString::fromLatin1(name), Type::String, def, by, account};
}

Entry integer(const char* name, int def, ReadBy by, qint64 min, qint64 max,
              OutOfRange rule = OutOfRange::Default, bool account = false) {
    return {QString::fromLatin1(name), Type::Integer, def, by, account, min, max, rule};
}

Entry boolean(const char* name, bool def, ReadBy by, bool account = false) {
    return {QString::fromLatin1(name), Type::Boolean, def, by, account};
}

Entry colour(const char* name, uint32_t def) {
    return {QString::fromLatin1(name), Type::Colour, QVariant::fromValue(def), ReadBy::Main};
}

std::vector<Entry> makeEntries() {
    const ReadBy dialog = ReadBy::Dialog;
    const ReadBy main = ReadBy::Main;
    return {
        integer("JPEG compression quality", 50, dialog, 1, 100),
        text("HotKey", QStringLiteral("Ctrl+A"), dialog),
        text("CaptureMode", QStringLiteral("Whole Screen"), dialog),
        boolean("StartMinimized", true, dialog),
        boolean("AutoAddLegend", false, dialog),
        boolean("MoveToSentItems", true, dialog),
        integer("AccountCount", 0, dialog, 0, 100, OutOfRange::Clamp),
        // An index that names no listed account selects none; the reader checks that.
        integer("AccountSelected", 0, dialog, INT32_MIN, INT32_MAX),
        text("EmailAccount_", QString(), dialog, true),
        text("SMTPServer_", QString(), dialog, true),
        text("SMTPUser_", QString(), dialog, true),
        text("SMTPPassword_", QString(), dialog, true),
        boolean("SMTPSavePassword_", false, dialog, true),
        boolean("SMTPAuthenticate_", false, dialog, true),
        text("FromName_", QString(), dialog, true),
        text("FromEmail_", QString(), dialog, true),
        text("Signature_", QString(), dialog, true),
        integer("SMTPPort_", 25, dialog, 1, 65535, OutOfRange::Default, true),
        text("SMTPSecurity_", QStringLiteral("STARTTLS when offered"), dialog, true),
        text("SMTPSignInMethod_", QStringLiteral("Password"), dialog, true),
        text("OAuthProvider_", QString(), dialog, true),
        text("OAuthAuthorizeURL_", QString(), dialog, true),
        text("OAuthTokenURL_", QString(), dialog, true),
        text("OAuthClientID_", QString(), dialog, true),
        text("OAuthScope_", QString(), dialog, true),
        text("SWFolder", QString(), main),
        integer("Format", 1, main, 0, 3),
        integer("PenWidth", 0, main, 0, 4),
        colour("LineColor", ColorValue::clBlack),
        colour("FontColor", ColorValue::clBlack),
        colour("FontBackgroundColor", ColorValue::clWhite),
        text("FontName", QString(), main),
        integer("FontSize", 10, main, 1, 999),
        text("DataPath", QString(), ReadBy::DataModule),
        colour("RedactColor", ColorValue::clBlack),
        text("RedactStyle", QStringLiteral("Box"), main),
        boolean("HotKeyHelpShown", false, main),
    };
}

}  // namespace

const std::vector<SettingsTable::Entry>& SettingsTable::entries() {
    static const std::vector<Entry> all = makeEntries();
    return all;
}

const SettingsTable::Entry& SettingsTable::entry(const QString& name) {
    for (const Entry& e : entries()) {
        if (e.perAccount ? name.startsWith(e.name) : name == e.name) {
            return e;
        }
    }
    static const Entry unknown{QString(), Type::String, QString(), ReadBy::Dialog};
    return unknown;
}

std::optional<QVariant> SettingsTable::readPresent(const SettingsStore& store, const Entry& entry,
                                                   const QString& name) {
    switch (entry.type) {
        case Type::String:
            if (const auto v = store.readString(name)) {
                return QVariant(*v);
            }
            return std::nullopt;
        case Type::Boolean:
            if (const auto v = store.readBool(name)) {
                return QVariant(*v);
            }
            return std::nullopt;
        case Type::Colour:
            if (const auto v = store.readColor(name)) {
                return QVariant::fromValue(*v);
            }
            return std::nullopt;
        case Type::Integer:
            break;
    }
    const auto v = store.readInteger(name);
    if (!v) {
        return std::nullopt;
    }
    if (*v >= entry.minimum && *v <= entry.maximum) {
        return QVariant(*v);
    }
    if (entry.outOfRange == OutOfRange::Default) {
        return std::nullopt;
    }
    return QVariant(static_cast<int>(std::clamp<qint64>(*v, entry.minimum, entry.maximum)));
}

QVariant SettingsTable::read(const SettingsStore& store, const QString& name) {
    const Entry& e = entry(name);
    return readPresent(store, e, name).value_or(e.defaultValue);
}

QVariant SettingsTable::readAccount(const SettingsStore& store, const QString& prefix, int n) {
    return read(store, accountName(prefix, n));
}

bool SettingsTable::write(SettingsStore& store, const QString& name, const QVariant& value) {
    switch (entry(name).type) {
        case Type::String:
            store.writeString(name, value.toString());
            break;
        case Type::Integer:
            store.writeInteger(name, value.toInt());
            break;
        case Type::Boolean:
            store.writeBool(name, value.toBool());
            break;
        case Type::Colour:
            store.writeColor(name, value.value<uint32_t>());
            break;
    }
    return store.ok();
}
