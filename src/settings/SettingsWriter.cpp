/*
 * Writes the live Settings and the mail accounts back into the product key at exit, all through
 * OrderedWriter so the first rejected value stops every later write. Values start-up never
 * resolved, an empty documents folder or data path, are left as stored. The vault is told the new
 * account count only after every write succeeded, just before the final flush.
 */
#include "settings/SettingsWriter.h"

#include <QVariant>

#include "settings/SettingsKeys.h"
#include "settings/SettingsTable.h"

namespace {

// Writes in order; once a value fails, the ones after it are not attempted.
class OrderedWriter {
  public:
    explicit OrderedWriter(SettingsStore& store) : m_store(store) {}

    void operator()(const QString& name, const QVariant& value) {
        // && short-circuits, so after a failure SettingsTable::write is not called at all.
        m_ok = m_ok && SettingsTable::write(m_store, name, value);
    }
    void account(QLatin1StringView prefix, int n, const QVariant& value) {
        (*this)(SettingsTable::accountName(prefix, n), value);
    }
    bool ok() const { return m_ok; }

  private:
    SettingsStore& m_store;
    bool m_ok = true;
};

void writeAccount(OrderedWriter& w, const QString& name, const EmailAccountType& a, int n,
                  PasswordVault& vault) {
    w.account(SettingsKeys::kAccountName, n, name);
    w.account(SettingsKeys::kSmtpServer, n, a.SMTPServer);
    w.account(SettingsKeys::kSmtpUser, n, a.SMTPUser);
    w.account(SettingsKeys::kFromName, n, a.FromName);
    w.account(SettingsKeys::kFromEmail, n, a.FromEmail);
    w.account(SettingsKeys::kSmtpSavePassword, n, a.SMTPSavePassword);
    w.account(SettingsKeys::kSmtpAuthenticate, n, a.SMTPAuthenticate);
    // The vault is asked for the password value only while the writes so far have succeeded, so a
    // failed write never reaches it.
    if (w.ok()) {
        w.account(SettingsKeys::kSmtpPassword, n, vault.store(n, a));
    }
    w.account(SettingsKeys::kSignature, n, a.Signature);
    w.account(SettingsKeys::kSmtpPort, n, a.SMTPPort);
    // The enum is written as its display text by position; QList::value gives an empty string for
    // a position outside the list.
    w.account(SettingsKeys::kSmtpSecurity, n,
              SmtpSecurityTexts().value(static_cast<int>(a.Security)));
    w.account(SettingsKeys::kSmtpSignInMethod, n,
              SmtpSignInTexts().value(static_cast<int>(a.SignIn)));
    w.account(SettingsKeys::kOAuthProvider, n, a.OAuthProvider);
    w.account(SettingsKeys::kOAuthAuthorizeUrl, n, a.OAuthAuthorizeURL);
    w.account(SettingsKeys::kOAuthTokenUrl, n, a.OAuthTokenURL);
    w.account(SettingsKeys::kOAuthClientId, n, a.OAuthClientID);
    w.account(SettingsKeys::kOAuthScope, n, a.OAuthScope);
}

}  // namespace

bool SettingsWriter::write(SettingsStore& store, const Settings& settings, PasswordVault& vault,
                           int storedAccountCount) {
    if (!store.keyExists() && !store.createKey()) {
        return false;
    }
    const Settings::Values& v = settings.values();
    // An empty swFolder means start-up never read the main values, so SWFolder, Format and the
    // redact values are not written over the stored ones.
    const bool writeMainValues = !v.swFolder.isEmpty();
    OrderedWriter w(store);
    if (writeMainValues) {
        w(SettingsKeys::kSwFolder, v.swFolder);
    }
    w(SettingsKeys::kLineColor, QVariant::fromValue(v.drawing.lineColor));
    w(SettingsKeys::kFontColor, QVariant::fromValue(v.drawing.fontColor));
    w(SettingsKeys::kFontBackgroundColor, QVariant::fromValue(v.drawing.fontBackgroundColor));
    w(SettingsKeys::kFontName, v.drawing.fontName);
    w(SettingsKeys::kFontSize, v.drawing.fontSize);
    // The live pen width is in pixels and is stored as an index: a width of 3 is stored as 2.
    w(SettingsKeys::kPenWidth, SettingsTable::indexOfPenWidth(v.drawing.penWidth));
    const MailAccounts& accounts = settings.accounts();
    const int count = accounts.count();
    w(SettingsKeys::kAccountCount, count);
    w(SettingsKeys::kAccountSelected, accounts.selected());
    for (int n = 0; n < count; ++n) {
        writeAccount(w, accounts.names().at(n), accounts.record(n), n, vault);
    }
    w(SettingsKeys::kHotKey, v.hotKey);
    w(SettingsKeys::kCaptureMode, v.captureMode);
    w(SettingsKeys::kStartMinimized, v.startMinimized);
    w(SettingsKeys::kAutoAddLegend, v.autoAddLegend);
    w(SettingsKeys::kMoveToSentItems, v.moveToSentItems);
    w(SettingsKeys::kJpegQuality, v.jpegQuality);
    // The flag is only ever written as true, so once stored it stays set.
    if (v.hotKeyHelpShown) {
        w(SettingsKeys::kHotKeyHelpShown, true);
    }
    if (writeMainValues) {
        w(SettingsKeys::kFormat, v.format);
        // Read at start with the other main values, so written only once those were read.
        w(SettingsKeys::kRedactColor, QVariant::fromValue(v.redactColor));
        w(SettingsKeys::kRedactStyle, v.redactStyle);
    }
    if (!v.dataPath.isEmpty()) {
        w(SettingsKeys::kDataPath, v.dataPath);
    }
    if (!w.ok()) {
        return false;
    }
    // Reached only after every write succeeded; the vault is given the new count and the count
    // read at start.
    vault.forget(count, storedAccountCount);
    return store.flush();
}
