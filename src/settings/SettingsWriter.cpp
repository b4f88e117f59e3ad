#include "settings/SettingsWriter.h"

#include <QVariant>

#include "settings/SettingsTable.h"

namespace {

// Writes in order; once a value fails, the ones after it are not attempted.
class OrderedWriter {
  public:
    explicit OrderedWriter(SettingsStore& store) : m_store(store) {}

    void operator()(const QString& name, const QVariant& value) {
        m_ok = m_ok && SettingsTable::write(m_store, name, value);
    }
    void account(const char* prefix, int n, const QVariant& value) {
        (*this)(SettingsTable::accountName(QString::fromLatin1(prefix), n), value);
    }
    bool ok() const { return m_ok; }

  private:
    SettingsStore& m_store;
    bool m_ok = true;
};

void writeAccount(OrderedWriter& w, const QString& name, const EmailAccountType& a, int n,
                  PasswordVault& vault) {
    w.account("EmailAccount_", n, name);
    w.account("SMTPServer_", n, a.SMTPServer);
    w.account("SMTPUser_", n, a.SMTPUser);
    w.account("FromName_", n, a.FromName);
    w.account("FromEmail_", n, a.FromEmail);
    w.account("SMTPSavePassword_", n, a.SMTPSavePassword);
    w.account("SMTPAuthenticate_", n, a.SMTPAuthenticate);
    if (w.ok()) {
        w.account("SMTPPassword_", n, vault.store(n, a));
    }
    w.account("Signature_", n, a.Signature);
    w.account("SMTPPort_", n, a.SMTPPort);
    w.account("SMTPSecurity_", n, SmtpSecurityTexts().value(static_cast<int>(a.Security)));
    w.account("SMTPSignInMethod_", n, SmtpSignInTexts().value(static_cast<int>(a.SignIn)));
    w.account("OAuthProvider_", n, a.OAuthProvider);
    w.account("OAuthAuthorizeURL_", n, a.OAuthAuthorizeURL);
    w.account("OAuthTokenURL_", n, a.OAuthTokenURL);
    w.account("OAuthClientID_", n, a.OAuthClientID);
    w.account("OAuthScope_", n, a.OAuthScope);
}

}  // namespace

bool SettingsWriter::write(SettingsStore& store, const Settings& settings, PasswordVault& vault,
                           int storedAccountCount) {
    if (!store.keyExists() && !store.createKey()) {
        return false;
    }
    const Settings::Values& v = settings.values();
    const bool writeMainValues = !v.swFolder.isEmpty();
    OrderedWriter w(store);
    if (writeMainValues) {
        w(QStringLiteral("SWFolder"), v.swFolder);
    }
    w(QStringLiteral("LineColor"), QVariant::fromValue(v.drawing.lineColor));
    w(QStringLiteral("FontColor"), QVariant::fromValue(v.drawing.fontColor));
    w(QStringLiteral("FontBackgroundColor"), QVariant::fromValue(v.drawing.fontBackgroundColor));
    w(QStringLiteral("FontName"), v.drawing.fontName);
    w(QStringLiteral("FontSize"), v.drawing.fontSize);
    w(QStringLiteral("PenWidth"), SettingsTable::indexOfPenWidth(v.drawing.penWidth));
    const MailAccounts& accounts = settings.accounts();
    const int count = accounts.count();
    w(QStringLiteral("AccountCount"), count);
    w(QStringLiteral("AccountSelected"), accounts.selected());
    for (int n = 0; n < count; ++n) {
        writeAccount(w, accounts.names().at(n), accounts.record(n), n, vault);
    }
    w(QStringLiteral("HotKey"), v.hotKey);
    w(QStringLiteral("CaptureMode"), v.captureMode);
    w(QStringLiteral("StartMinimized"), v.startMinimized);
    w(QStringLiteral("AutoAddLegend"), v.autoAddLegend);
    w(QStringLiteral("MoveToSentItems"), v.moveToSentItems);
    w(QStringLiteral("JPEG compression quality"), v.jpegQuality);
    if (v.hotKeyHelpShown) {
        w(QStringLiteral("HotKeyHelpShown"), true);
    }
    if (writeMainValues) {
        w(QStringLiteral("Format"), v.format);
        // Read at start with the other main values, so written only once those were read.
        w(QStringLiteral("RedactColor"), QVariant::fromValue(v.redactColor));
        w(QStringLiteral("RedactStyle"), v.redactStyle);
    }
    if (!v.dataPath.isEmpty()) {
        w(QStringLiteral("DataPath"), v.dataPath);
    }
    if (!w.ok()) {
        return false;
    }
    vault.forget(count, storedAccountCount);
    return store.flush();
}
