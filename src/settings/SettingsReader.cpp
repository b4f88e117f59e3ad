/*
 * Reads the product key into DialogSettings for the Properties dialog and MainSettings for the
 * main window, every value going through SettingsTable so its entry fixes type, range and default.
 * The present* helpers give nullopt for a missing or unreadable value, which leaves the record's
 * initial value in place, while SettingsTable::read fills in the table default instead. readMain
 * hands over to writeFirstStart when no key exists.
 */
#include "settings/SettingsReader.h"

#include <QDir>

#include "settings/SettingsKeys.h"
#include "settings/SettingsTable.h"
#include "util/Paths.h"

namespace {

// The full name finds its entry, so "SMTPServer_2" matches the SMTPServer_ prefix and a name the
// table lacks is read as text.
std::optional<QVariant> present(const SettingsStore& store, const QString& name) {
    return SettingsTable::readPresent(store, SettingsTable::entry(name), name);
}

std::optional<int> presentInt(const SettingsStore& store, const QString& name) {
    if (const auto v = present(store, name)) {
        return v->toInt();
    }
    return std::nullopt;
}

std::optional<bool> presentBool(const SettingsStore& store, const QString& name) {
    if (const auto v = present(store, name)) {
        return v->toBool();
    }
    return std::nullopt;
}

std::optional<QString> presentText(const SettingsStore& store, const QString& name) {
    if (const auto v = present(store, name)) {
        return v->toString();
    }
    return std::nullopt;
}

// Assigns only when the value was read, so a missing field keeps EmailAccountType's initial value.
template <typename T>
void setIfPresent(T& field, const std::optional<QVariant>& value) {
    if (value) {
        field = value->value<T>();
    }
}

// The text's position in the list the writer takes it from becomes the enum value, so list and
// enum must keep the same order; unknown text gives StartTlsWhenOffered.
SmtpSecurity securityOf(const QString& text) {
    const int index = static_cast<int>(SmtpSecurityTexts().indexOf(text));
    return index < 0 ? SmtpSecurity::StartTlsWhenOffered : static_cast<SmtpSecurity>(index);
}

SmtpSignIn signInOf(const QString& text) {
    const int index = static_cast<int>(SmtpSignInTexts().indexOf(text));
    return index < 0 ? SmtpSignIn::Password : static_cast<SmtpSignIn>(index);
}

}  // namespace

DialogSettings SettingsReader::readDialog(SettingsStore& store, PasswordVault& vault) {
    DialogSettings out;
    // If the key is missing and cannot be created, the record returns with keyOpened false and
    // every value empty.
    if (!store.keyExists() && !store.createKey() && !store.createKey()) {
        return out;
    }
    if (!store.ok()) {
        return out;
    }
    out.keyOpened = true;
    out.writable = store.isWritable();
    out.jpegQuality = presentInt(store, SettingsKeys::kJpegQuality);
    out.hotKey = presentText(store, SettingsKeys::kHotKey);
    out.captureMode = presentText(store, SettingsKeys::kCaptureMode);
    out.startMinimized = presentBool(store, SettingsKeys::kStartMinimized);
    out.autoAddLegend = presentBool(store, SettingsKeys::kAutoAddLegend);
    out.moveToSentItems = presentBool(store, SettingsKeys::kMoveToSentItems);
    readAccounts(store, vault, out);
    return out;
}

void SettingsReader::readAccounts(SettingsStore& store, PasswordVault& vault, DialogSettings& out) {
    // AccountCount is clamped to 0..100 by its entry, so a stored 150 reads 100 accounts and a
    // negative count reads none.
    out.storedAccountCount = SettingsTable::read(store, SettingsKeys::kAccountCount).toInt();
    for (int n = 0; n < out.storedAccountCount; ++n) {
        const auto name =
            presentText(store, SettingsTable::accountName(SettingsKeys::kAccountName, n));
        if (!name) {
            continue;  // skipped together with its record, so both stay paired
        }
        out.accountNames << *name;
        // Names and records are appended together, so accounts[i] always belongs to
        // accountNames[i].
        out.accounts << readAccount(store, vault, n);
    }
    if (out.storedAccountCount <= 0) {
        return;
    }
    // A stored index that names no listed account selects none.
    const int selected = SettingsTable::read(store, SettingsKeys::kAccountSelected).toInt();
    // Checked against the listed names, not the stored count: with three stored accounts and
    // account 1 unnamed, two are listed and a stored 2 gives -1.
    out.accountSelected = selected >= 0 && selected < out.accountNames.size() ? selected : -1;
}

EmailAccountType SettingsReader::readAccount(SettingsStore& store, PasswordVault& vault, int n) {
    const auto value = [&](QLatin1StringView prefix) {
        const QString name = SettingsTable::accountName(prefix, n);
        return present(store, name);
    };
    EmailAccountType a;
    setIfPresent(a.SMTPServer, value(SettingsKeys::kSmtpServer));
    setIfPresent(a.SMTPUser, value(SettingsKeys::kSmtpUser));
    setIfPresent(a.SMTPSavePassword, value(SettingsKeys::kSmtpSavePassword));
    setIfPresent(a.SMTPAuthenticate, value(SettingsKeys::kSmtpAuthenticate));
    setIfPresent(a.FromName, value(SettingsKeys::kFromName));
    setIfPresent(a.FromEmail, value(SettingsKeys::kFromEmail));
    setIfPresent(a.Signature, value(SettingsKeys::kSignature));
    setIfPresent(a.SMTPPort, value(SettingsKeys::kSmtpPort));
    if (const auto security = value(SettingsKeys::kSmtpSecurity)) {
        a.Security = securityOf(security->toString());
    }
    if (const auto signIn = value(SettingsKeys::kSmtpSignInMethod)) {
        a.SignIn = signInOf(signIn->toString());
    }
    setIfPresent(a.OAuthProvider, value(SettingsKeys::kOAuthProvider));
    setIfPresent(a.OAuthAuthorizeURL, value(SettingsKeys::kOAuthAuthorizeUrl));
    setIfPresent(a.OAuthTokenURL, value(SettingsKeys::kOAuthTokenUrl));
    setIfPresent(a.OAuthClientID, value(SettingsKeys::kOAuthClientId));
    setIfPresent(a.OAuthScope, value(SettingsKeys::kOAuthScope));
    // Read after SMTPSavePassword because the vault's load takes that flag.
    QString storedPassword;
    setIfPresent(storedPassword, value(SettingsKeys::kSmtpPassword));
    a.SMTPPassword = vault.load(n, storedPassword, a.SMTPSavePassword);
    return a;
}

MainSettings SettingsReader::readMain(SettingsStore& store, const QString& programFolder) {
    if (!store.keyExists()) {
        return writeFirstStart(store, programFolder);
    }
    MainSettings out;
    out.storedSWFolder = presentText(store, SettingsKeys::kSwFolder);
    // A stored folder is used only if it is non-empty and still exists; otherwise programFolder is
    // used, either way with a trailing separator.
    const bool folderExists =
        out.storedSWFolder && !out.storedSWFolder->isEmpty() && QDir(*out.storedSWFolder).exists();
    out.swFolder = Paths::IncludeBackslash(folderExists ? *out.storedSWFolder : programFolder);
    // SettingsTable::read turns a missing or out-of-range value into the table default: a stored
    // Format of 7 reads as 1.
    out.format = SettingsTable::read(store, SettingsKeys::kFormat).toInt();
    out.penWidthIndex = SettingsTable::read(store, SettingsKeys::kPenWidth).toInt();
    out.lineColor = SettingsTable::read(store, SettingsKeys::kLineColor).value<uint32_t>();
    out.fontColor = SettingsTable::read(store, SettingsKeys::kFontColor).value<uint32_t>();
    out.fontBackgroundColor =
        SettingsTable::read(store, SettingsKeys::kFontBackgroundColor).value<uint32_t>();
    // A readable non-empty name gives Select with that name, a readable empty one gives Keep, a
    // value present but not readable as text gives First, and an absent one leaves Keep.
    if (const auto name = presentText(store, SettingsKeys::kFontName)) {
        out.fontName = *name;
        out.fontChoice =
            name->isEmpty() ? MainSettings::FontChoice::Keep : MainSettings::FontChoice::Select;
    } else if (store.contains(SettingsKeys::kFontName)) {
        out.fontChoice = MainSettings::FontChoice::First;
    }
    out.fontSize = SettingsTable::read(store, SettingsKeys::kFontSize).toInt();
    return out;
}

MainSettings SettingsReader::writeFirstStart(SettingsStore& store, const QString& programFolder) {
    MainSettings out;
    // Without a key the record returns with keyAvailable false and MainSettings' initial values.
    if (!store.createKey()) {
        out.keyAvailable = false;
        return out;
    }
    out.keyCreated = true;
    out.swFolder = Paths::IncludeBackslash(programFolder);
    out.fontChoice = MainSettings::FontChoice::Select;
    out.fontName = firstStartFontName();
    // MainSettings' initial values plus the first-start font name, so the returned record and the
    // stored values agree.
    const QList<std::pair<QString, QVariant>> defaults{
        {SettingsKeys::kPenWidth, out.penWidthIndex},
        {SettingsKeys::kLineColor, QVariant::fromValue(out.lineColor)},
        {SettingsKeys::kFontColor, QVariant::fromValue(out.fontColor)},
        {SettingsKeys::kFontBackgroundColor, QVariant::fromValue(out.fontBackgroundColor)},
        {SettingsKeys::kFontName, out.fontName},
        {SettingsKeys::kFontSize, out.fontSize},
        {SettingsKeys::kFormat, out.format},
    };
    // Writing stops at the first value the store rejects; the record is still returned as created.
    for (const auto& [name, value] : defaults) {
        if (!SettingsTable::write(store, name, value)) {
            break;
        }
    }
    store.flush();
    return out;
}
