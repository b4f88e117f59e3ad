#include "settings/SettingsReader.h"

#include <QDir>

#include "settings/SettingsTable.h"
#include "util/Paths.h"

namespace {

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

template <typename T>
void setIfPresent(T& field, const std::optional<QVariant>& value) {
    if (value) {
        field = value->value<T>();
    }
}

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
    if (!store.keyExists() && !store.createKey() && !store.createKey()) {
        return out;
    }
    if (!store.ok()) {
        return out;
    }
    out.keyOpened = true;
    out.writable = store.isWritable();
    out.jpegQuality = presentInt(store, QStringLiteral("JPEG compression quality"));
    out.hotKey = presentText(store, QStringLiteral("HotKey"));
    out.captureMode = presentText(store, QStringLiteral("CaptureMode"));
    out.startMinimized = presentBool(store, QStringLiteral("StartMinimized"));
    out.autoAddLegend = presentBool(store, QStringLiteral("AutoAddLegend"));
    out.moveToSentItems = presentBool(store, QStringLiteral("MoveToSentItems"));
    readAccounts(store, vault, out);
    return out;
}

void SettingsReader::readAccounts(SettingsStore& store, PasswordVault& vault, DialogSettings& out) {
    out.storedAccountCount = SettingsTable::read(store, QStringLiteral("AccountCount")).toInt();
    for (int n = 0; n < out.storedAccountCount; ++n) {
        const auto name =
            presentText(store, SettingsTable::accountName(QStringLiteral("EmailAccount_"), n));
        if (!name) {
            continue;  // skipped together with its record, so both stay paired
        }
        out.accountNames << *name;
        out.accounts << readAccount(store, vault, n);
    }
    if (out.storedAccountCount <= 0) {
        return;
    }
    // A stored index that names no listed account selects none.
    const int selected = SettingsTable::read(store, QStringLiteral("AccountSelected")).toInt();
    out.accountSelected = selected >= 0 && selected < out.accountNames.size() ? selected : -1;
}

EmailAccountType SettingsReader::readAccount(SettingsStore& store, PasswordVault& vault, int n) {
    const auto value = [&](const char* prefix) {
        const QString name = SettingsTable::accountName(QString::fromLatin1(prefix), n);
        return present(store, name);
    };
    EmailAccountType a;
    setIfPresent(a.SMTPServer, value("SMTPServer_"));
    setIfPresent(a.SMTPUser, value("SMTPUser_"));
    setIfPresent(a.SMTPSavePassword, value("SMTPSavePassword_"));
    setIfPresent(a.SMTPAuthenticate, value("SMTPAuthenticate_"));
    setIfPresent(a.FromName, value("FromName_"));
    setIfPresent(a.FromEmail, value("FromEmail_"));
    setIfPresent(a.Signature, value("Signature_"));
    setIfPresent(a.SMTPPort, value("SMTPPort_"));
    if (const auto security = value("SMTPSecurity_")) {
        a.Security = securityOf(security->toString());
    }
    if (const auto signIn = value("SMTPSignInMethod_")) {
        a.SignIn = signInOf(signIn->toString());
    }
    setIfPresent(a.OAuthProvider, value("OAuthProvider_"));
    setIfPresent(a.OAuthAuthorizeURL, value("OAuthAuthorizeURL_"));
    setIfPresent(a.OAuthTokenURL, value("OAuthTokenURL_"));
    setIfPresent(a.OAuthClientID, value("OAuthClientID_"));
    setIfPresent(a.OAuthScope, value("OAuthScope_"));
    QString storedPassword;
    setIfPresent(storedPassword, value("SMTPPassword_"));
    a.SMTPPassword = vault.load(n, storedPassword, a.SMTPSavePassword);
    return a;
}

MainSettings SettingsReader::readMain(SettingsStore& store, const QString& programFolder) {
    if (!store.keyExists()) {
        return writeFirstStart(store, programFolder);
    }
    MainSettings out;
    out.storedSWFolder = presentText(store, QStringLiteral("SWFolder"));
    const bool folderExists =
        out.storedSWFolder && !out.storedSWFolder->isEmpty() && QDir(*out.storedSWFolder).exists();
    out.swFolder = Paths::IncludeBackslash(folderExists ? *out.storedSWFolder : programFolder);
    out.format = SettingsTable::read(store, QStringLiteral("Format")).toInt();
    out.penWidthIndex = SettingsTable::read(store, QStringLiteral("PenWidth")).toInt();
    out.lineColor = SettingsTable::read(store, QStringLiteral("LineColor")).value<uint32_t>();
    out.fontColor = SettingsTable::read(store, QStringLiteral("FontColor")).value<uint32_t>();
    out.fontBackgroundColor =
        SettingsTable::read(store, QStringLiteral("FontBackgroundColor")).value<uint32_t>();
    if (const auto name = presentText(store, QStringLiteral("FontName"))) {
        out.fontName = *name;
        out.fontChoice =
            name->isEmpty() ? MainSettings::FontChoice::Keep : MainSettings::FontChoice::Select;
    } else if (store.contains(QStringLiteral("FontName"))) {
        out.fontChoice = MainSettings::FontChoice::First;
    }
    out.fontSize = SettingsTable::read(store, QStringLiteral("FontSize")).toInt();
    return out;
}

MainSettings SettingsReader::writeFirstStart(SettingsStore& store, const QString& programFolder) {
    MainSettings out;
    if (!store.createKey()) {
        out.keyAvailable = false;
        return out;
    }
    out.keyCreated = true;
    out.swFolder = Paths::IncludeBackslash(programFolder);
    out.fontChoice = MainSettings::FontChoice::Select;
    out.fontName = firstStartFontName();
    const QList<std::pair<QString, QVariant>> defaults{
        {QStringLiteral("PenWidth"), out.penWidthIndex},
        {QStringLiteral("LineColor"), QVariant::fromValue(out.lineColor)},
        {QStringLiteral("FontColor"), QVariant::fromValue(out.fontColor)},
        {QStringLiteral("FontBackgroundColor"), QVariant::fromValue(out.fontBackgroundColor)},
        {QStringLiteral("FontName"), out.fontName},
        {QStringLiteral("FontSize"), out.fontSize},
        {QStringLiteral("Format"), out.format},
    };
    for (const auto& [name, value] : defaults) {
        if (!SettingsTable::write(store, name, value)) {
            break;
        }
    }
    store.flush();
    return out;
}
