/*
 * Checks that each entry of the settings table survives a round trip from the INI file into the
 * settings model. A first start-up reading on an empty file fills the font box, and the test takes
 * from it a font other than the default. Each Row's value is then written, for accounts 0 and 1
 * when the entry is per-account. The test restarts and runs the start-up reading again. Each Row
 * pairs a maker of the stored value with a getter that pulls the arrived value out of Settings,
 * and expectedOf turns stored values into the form the model keeps where the two differ.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFontComboBox>
#include <functional>

#include "DialogFixture.h"
#include "settings/SettingsTable.h"

namespace {

// One value of the settings file: what the test writes for it (account `n` for an account's
// value) and where the start-up reading must put it.
struct Row {
    // The table name of the entry; for per-account entries this is the prefix ending in an
    // underscore, which SettingsTable::accountName turns into one name per account.
    const char* key;
    // Called with 0 or 1 for per-account entries and with 0 otherwise; most per-account makers
    // give a different value for each n, so a reading that swaps accounts fails.
    std::function<QVariant(int n)> stored;
    std::function<QVariant(const Settings& settings, int n)> arrived;
};

// Colours are wrapped as uint32_t QVariants on every side, so stored, expected and arrived colours
// compare with the same type and not int against unsigned.
QVariant colourOf(uint32_t value) {
    return QVariant::fromValue(value);
}

class SettingsReachTheModel : public DialogFixture {
  protected:
    // The program's start-up reading, FormCreate and then the main window's part, with nothing
    // put into the model afterwards.
    void readAtStart() {
        // The dialogs hold references to the old Settings and editor, so they are dropped before
        // those are replaced; props goes first because it refers to both.
        props.reset();
        editor.reset();
        settings = std::make_unique<Settings>();
        editor = std::make_unique<TfrmEmailProperties>(settings->accounts());
        props = std::make_unique<TfrmProperties>(*settings, *editor, &secrets);
        // Flushes what put() wrote and reopens the file, so FormCreate reads what is on disk, as
        // at a real start.
        restart();
        props->FormCreate(store());
        // The main window's part runs after FormCreate, on the same store and Settings, in the
        // program's order.
        main = MainStart::InitMain(store(), *settings, *props, programFolder());
    }

    std::vector<Row> rows() {
        // SWFolder must name a folder that exists, because the main reading falls back to the
        // program folder for one that has vanished.
        const QString documents = dir().file(QStringLiteral("documents"));
        QDir().mkpath(documents);
        // Puts the account index into %1, so "user%1" gives user0 and user1.
        const auto text = [](const char* pattern) {
            return [pattern](int n) { return QVariant(QString::fromLatin1(pattern).arg(n)); };
        };
        const auto fixed = [](QVariant v) { return [v](int) { return v; }; };
        // Reads a member of Settings::values() through a pointer to member; record does the same
        // on account n's record.
        const auto values = [](auto member) {
            return [member](const Settings& s, int) { return QVariant(s.values().*member); };
        };
        const auto record = [](auto member) {
            return [member](const Settings& s, int n) {
                return QVariant(s.accounts().record(n).*member);
            };
        };
        using V = Settings::Values;
        using A = EmailAccountType;
        return {
            {"JPEG compression quality", fixed(73), values(&V::jpegQuality)},
            {"HotKey", fixed(QStringLiteral("Shift+F5")), values(&V::hotKey)},
            {"CaptureMode", fixed(QStringLiteral("Foreground Window")), values(&V::captureMode)},
            {"StartMinimized", fixed(0), values(&V::startMinimized)},
            {"AutoAddLegend", fixed(1), values(&V::autoAddLegend)},
            {"MoveToSentItems", fixed(0), values(&V::moveToSentItems)},
            {"AccountCount", fixed(2),
             [](const Settings& s, int) { return QVariant(s.accounts().count()); }},
            {"AccountSelected", fixed(1),
             [](const Settings& s, int) { return QVariant(s.accounts().selected()); }},
            {"EmailAccount_", text("Account of %1"),
             [](const Settings& s, int n) { return QVariant(s.accounts().names().value(n)); }},
            {"SMTPServer_", text("smtp%1.example.org"), record(&A::SMTPServer)},
            {"SMTPUser_", text("user%1"), record(&A::SMTPUser)},
            // Stored scrambled by earlier versions; read into the record in the clear.
            {"SMTPPassword_",
             [](int n) {
                 return QVariant(n == 0 ? QStringLiteral("E352DA8E772194BC626846")
                                        : QStringLiteral("FF5BDDD16222"));
             },
             record(&A::SMTPPassword)},
            {"SMTPSavePassword_", fixed(1), record(&A::SMTPSavePassword)},
            {"SMTPAuthenticate_", fixed(1), record(&A::SMTPAuthenticate)},
            {"FromName_", text("Sender %1"), record(&A::FromName)},
            {"FromEmail_", text("sender%1@example.org"), record(&A::FromEmail)},
            {"Signature_", text("Regards from %1"), record(&A::Signature)},
            {"SMTPPort_", [](int n) { return QVariant(2525 + n); }, record(&A::SMTPPort)},
            {"SMTPSecurity_",
             [](int n) {
                 // The two accounts store different security texts, so expectedOf expects
                 // different list places for them, 2 and 3.
                 return QVariant(n == 0 ? QStringLiteral("SSL/TLS") : QStringLiteral("None"));
             },
             [](const Settings& s, int n) {
                 return QVariant(static_cast<int>(s.accounts().record(n).Security));
             }},
            {"SMTPSignInMethod_", fixed(QStringLiteral("OAuth 2.0")),
             [](const Settings& s, int n) {
                 return QVariant(static_cast<int>(s.accounts().record(n).SignIn));
             }},
            {"OAuthProvider_", fixed(QStringLiteral("Custom")), record(&A::OAuthProvider)},
            {"OAuthAuthorizeURL_", text("https://auth%1.example.org/authorize"),
             record(&A::OAuthAuthorizeURL)},
            {"OAuthTokenURL_", text("https://auth%1.example.org/token"), record(&A::OAuthTokenURL)},
            {"OAuthClientID_", text("client-%1"), record(&A::OAuthClientID)},
            {"OAuthScope_", text("mail.send.%1"), record(&A::OAuthScope)},
            {"SWFolder", fixed(documents), values(&V::swFolder)},
            {"Format", fixed(3), values(&V::format)},
            {"PenWidth", fixed(3),
             [](const Settings& s, int) { return QVariant(s.values().drawing.penWidth); }},
            {"LineColor", fixed(colourOf(0x0000FF)),
             [](const Settings& s, int) { return colourOf(s.values().drawing.lineColor); }},
            {"FontColor", fixed(colourOf(0x00FF00)),
             [](const Settings& s, int) { return colourOf(s.values().drawing.fontColor); }},
            {"FontBackgroundColor", fixed(colourOf(0x123456)),
             [](const Settings& s, int) {
                 return colourOf(s.values().drawing.fontBackgroundColor);
             }},
            {"FontName", fixed(otherFont),
             [](const Settings& s, int) { return QVariant(s.values().drawing.fontName); }},
            {"FontSize", fixed(17),
             [](const Settings& s, int) { return QVariant(s.values().drawing.fontSize); }},
            {"DataPath", fixed(QStringLiteral("/srv/shotwire-mail/")), values(&V::dataPath)},
            {"RedactColor", fixed(colourOf(0x445566)),
             [](const Settings& s, int) { return colourOf(s.values().redactColor); }},
            {"RedactStyle", fixed(QStringLiteral("Pixelate")), values(&V::redactStyle)},
            {"HotKeyHelpShown", fixed(1), values(&V::hotKeyHelpShown)},
        };
    }

    // Set by the test before rows() is called; fixed(otherFont) copies it, so it must be filled
    // first.
    QString otherFont;
};

// What each stored value must become in the model where it differs from what was stored.
// Yes/no values are stored as 1 and 0, as the program writes them.
QVariant expectedOf(const char* key, const QVariant& stored, int n) {
    const QString name = QString::fromLatin1(key);
    // Boolean entries compare as bool: fixed(1) is expected as true and fixed(0) as false.
    if (SettingsTable::entry(name).type == SettingsTable::Type::Boolean) {
        return stored.toInt() != 0;
    }
    // Passwords are not stored in the clear, so the expected text of each account is given here
    // and not derived from the stored string.
    if (name == QLatin1String("SMTPPassword_")) {
        return n == 0 ? QStringLiteral("secret pass") : QStringLiteral("old-pw");
    }
    if (name == QLatin1String("SWFolder")) {
        // The reading adds a trailing slash, so …/documents arrives as …/documents/.
        return QVariant(stored.toString() + QLatin1Char('/'));
    }
    if (name == QLatin1String("SMTPSecurity_")) {
        return n == 0 ? 2 : 3;  // the texts' places in the account editor's list
    }
    if (name == QLatin1String("SMTPSignInMethod_")) {
        return 1;
    }
    if (name == QLatin1String("PenWidth")) {
        // The stored 3 is a place in the width list, while the model keeps the width at that
        // place.
        return 4;  // the list's fourth width: 4 pixels
    }
    return stored;
}

}  // namespace

// Every value of the settings table, written to the file with a value of its own, arrives in
// the settings model through the program's start-up reading: a value that is written at exit
// but never read back fails here, and so does one read into the wrong place.
TEST_F(SettingsReachTheModel, EveryStoredValueArrivesInTheModel) {
    // On the empty file this gives the default font and fills the font box, from which a different
    // font is taken.
    readAtStart();
    // With a single font there would be no other name to store.
    ASSERT_GT(props->cbFontName->count(), 1);
    otherFont = props->cbFontName->itemText(props->cbFontName->count() - 1);
    ASSERT_NE(otherFont, settings->values().drawing.fontName);

    const std::vector<Row> table = rows();
    // Coverage check: a table entry without a Row fails here, so a new setting needs a Row.
    for (const SettingsTable::Entry& entry : SettingsTable::entries()) {
        const bool listed = std::any_of(table.begin(), table.end(), [&](const Row& r) {
            return entry.name == QLatin1String(r.key);
        });
        EXPECT_TRUE(listed) << entry.name.toStdString()
                            << " is a settings value no check here writes and reads back";
    }
    for (const Row& row : table) {
        const SettingsTable::Entry& entry = SettingsTable::entry(QString::fromLatin1(row.key));
        // Per-account entries are written for two accounts, matching the AccountCount of 2 in the
        // table.
        for (int n = 0; n < (entry.perAccount ? 2 : 1); ++n) {
            const QString name =
                entry.perAccount ? SettingsTable::accountName(entry.name, n) : entry.name;
            put(name, row.stored(n));
        }
    }
    // The second reading sees only what the loop wrote, flushed by its restart.
    readAtStart();
    for (const Row& row : table) {
        const SettingsTable::Entry& entry = SettingsTable::entry(QString::fromLatin1(row.key));
        // A row whose key does not resolve to an entry of that exact name stops the test before
        // its values are compared.
        ASSERT_EQ(entry.name, QLatin1String(row.key)) << row.key << " is not in the table";
        for (int n = 0; n < (entry.perAccount ? 2 : 1); ++n) {
            const QVariant stored = row.stored(n);
            const QVariant expected = expectedOf(row.key, stored, n);
            // A value equal to the default could arrive even if it were never read, so each
            // expected value must differ from the entry's default.
            EXPECT_NE(expected, entry.defaultValue) << row.key << ": pick a value of its own";
            const QVariant arrived = row.arrived(*settings, n);
            EXPECT_EQ(arrived, expected)
                << row.key << n << ": " << arrived.toString().toStdString() << " where "
                << expected.toString().toStdString() << " was stored";
        }
    }
}
