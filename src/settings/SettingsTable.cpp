/*
 * Builds the settings table once and answers every typed read and write by name through it. Each
 * Entry is made by one of four helpers that fix its type; only integer entries get a real range,
 * the others keep Entry's wide INT32_MIN..UINT32_MAX. A name is matched to its entry, the entry's
 * type picks the SettingsStore call, and for integers the range and OutOfRange rule decide between
 * the value, a clamp and the default.
 */
#include "settings/SettingsTable.h"

#include "settings/SettingsKeys.h"
#include "util/ColorValue.h"

#include <algorithm>

namespace {

using Entry = SettingsTable::Entry;
using Type = SettingsTable::Type;
using ReadBy = SettingsTable::ReadBy;
using OutOfRange = SettingsTable::OutOfRange;

Entry text(QLatin1StringView name, const QString& def, ReadBy by, bool account = false) {
    return {QString(name), Type::String, def, by, account};
}

Entry integer(QLatin1StringView name, int def, ReadBy by, qint64 min, qint64 max,
              OutOfRange rule = OutOfRange::Default, bool account = false) {
    return {QString(name), Type::Integer, def, by, account, min, max, rule};
}

Entry boolean(QLatin1StringView name, bool def, ReadBy by, bool account = false) {
    return {QString(name), Type::Boolean, def, by, account};
}

// Colour entries are always read by the main window and never per account.
Entry colour(QLatin1StringView name, uint32_t def) {
    return {QString(name), Type::Colour, QVariant::fromValue(def), ReadBy::Main};
}

std::vector<Entry> makeEntries() {
    const ReadBy dialog = ReadBy::Dialog;
    const ReadBy main = ReadBy::Main;
    // entry() returns the first match and account prefixes match by startsWith, so a new name
    // beginning with an account prefix would be found as that account value.
    return {
        integer(SettingsKeys::kJpegQuality, 50, dialog, 1, 100),
        text(SettingsKeys::kHotKey, QStringLiteral("Ctrl+A"), dialog),
        text(SettingsKeys::kCaptureMode, QStringLiteral("Whole Screen"), dialog),
        boolean(SettingsKeys::kStartMinimized, true, dialog),
        boolean(SettingsKeys::kAutoAddLegend, false, dialog),
        boolean(SettingsKeys::kMoveToSentItems, true, dialog),
        integer(SettingsKeys::kAccountCount, 0, dialog, 0, 100, OutOfRange::Clamp),
        // An index that names no listed account selects none; the reader checks that.
        integer(SettingsKeys::kAccountSelected, 0, dialog, INT32_MIN, INT32_MAX),
        text(SettingsKeys::kAccountName, QString(), dialog, true),
        text(SettingsKeys::kSmtpServer, QString(), dialog, true),
        text(SettingsKeys::kSmtpUser, QString(), dialog, true),
        text(SettingsKeys::kSmtpPassword, QString(), dialog, true),
        boolean(SettingsKeys::kSmtpSavePassword, false, dialog, true),
        boolean(SettingsKeys::kSmtpAuthenticate, false, dialog, true),
        text(SettingsKeys::kFromName, QString(), dialog, true),
        text(SettingsKeys::kFromEmail, QString(), dialog, true),
        text(SettingsKeys::kSignature, QString(), dialog, true),
        integer(SettingsKeys::kSmtpPort, 25, dialog, 1, 65535, OutOfRange::Default, true),
        text(SettingsKeys::kSmtpSecurity, QStringLiteral("STARTTLS when offered"), dialog, true),
        text(SettingsKeys::kSmtpSignInMethod, QStringLiteral("Password"), dialog, true),
        text(SettingsKeys::kOAuthProvider, QString(), dialog, true),
        text(SettingsKeys::kOAuthAuthorizeUrl, QString(), dialog, true),
        text(SettingsKeys::kOAuthTokenUrl, QString(), dialog, true),
        text(SettingsKeys::kOAuthClientId, QString(), dialog, true),
        text(SettingsKeys::kOAuthScope, QString(), dialog, true),
        text(SettingsKeys::kSwFolder, QString(), main),
        integer(SettingsKeys::kFormat, 1, main, 0, 3),
        integer(SettingsKeys::kPenWidth, 0, main, 0, 4),
        colour(SettingsKeys::kLineColor, ColorValue::clBlack),
        colour(SettingsKeys::kFontColor, ColorValue::clBlack),
        colour(SettingsKeys::kFontBackgroundColor, ColorValue::clWhite),
        text(SettingsKeys::kFontName, QString(), main),
        integer(SettingsKeys::kFontSize, 10, main, 1, 999),
        text(SettingsKeys::kDataPath, QString(), ReadBy::DataModule),
        colour(SettingsKeys::kRedactColor, ColorValue::clBlack),
        text(SettingsKeys::kRedactStyle, QStringLiteral("Box"), main),
        boolean(SettingsKeys::kHotKeyHelpShown, false, main),
    };
}

}  // namespace

const std::vector<SettingsTable::Entry>& SettingsTable::entries() {
    // Built on first use; C++ initialises the static once even with concurrent callers.
    static const std::vector<Entry> all = makeEntries();
    return all;
}

const SettingsTable::Entry& SettingsTable::entry(const QString& name) {
    for (const Entry& e : entries()) {
        // Per-account entries match any name starting with their prefix, so "SMTPPort_7" finds the
        // SMTPPort_ entry; other entries need the exact name.
        if (e.perAccount ? name.startsWith(e.name) : name == e.name) {
            return e;
        }
    }
    // A name not in the table reads and writes as a string with an empty default instead of
    // failing.
    static const Entry unknown{QString(), Type::String, QString(), ReadBy::Dialog};
    return unknown;
}

std::optional<QVariant> SettingsTable::readPresent(const SettingsStore& store, const Entry& entry,
                                                   const QString& name) {
    // Strings, booleans and colours return straight from the store's typed reads; only integers
    // fall through to the range check below.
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
    // The bounds are qint64 so UINT32_MAX fits; the value itself is already int32.
    if (*v >= entry.minimum && *v <= entry.maximum) {
        return QVariant(*v);
    }
    // A JPEG quality stored as 0 is outside 1..100 and reads as missing, so read() gives 50; an
    // AccountCount of 150 uses Clamp and reads as 100.
    if (entry.outOfRange == OutOfRange::Default) {
        return std::nullopt;
    }
    return QVariant(static_cast<int>(std::clamp<qint64>(*v, entry.minimum, entry.maximum)));
}

QVariant SettingsTable::read(const SettingsStore& store, const QString& name) {
    const Entry& e = entry(name);
    // The default is the Entry's, so an unknown name defaults to an empty string.
    return readPresent(store, e, name).value_or(e.defaultValue);
}

QVariant SettingsTable::readAccount(const SettingsStore& store, const QString& prefix, int n) {
    return read(store, accountName(prefix, n));
}

bool SettingsTable::write(SettingsStore& store, const QString& name, const QVariant& value) {
    // The entry's type decides the stored form: booleans as 1/0, colours as 64-bit numbers, an
    // unknown name as text.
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
    // Success is judged by the backend's status after the write, as ok() reports it.
    return store.ok();
}
