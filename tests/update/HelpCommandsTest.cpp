/*
 * Tests the Help menu commands of HelpCommands: finding and opening the local help file, the two
 * prepared mailto links, and the product web pages. Every open goes through a UrlOpener, which
 * here only records the URL. Messages go through ScriptedPrompts, which records what was asked and
 * gives scripted answers. The fixture builds its HelpCommands lazily in commands(), so a test can
 * still change config before the first command.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QSettings>
#include <QUrl>

#include "PaperTabs.h"
#include "common/ScriptedPrompts.h"
#include "common/TempDir.h"
#include "update/HelpCommands.h"
#include "update/HelpLinks.h"
#include "update/UrlOpener.h"

namespace {

struct CapturedUrls : UrlOpener {
    QList<QUrl> urls;
    // Records each URL in call order instead of handing it to the desktop.
    void open(const QUrl& url) override { urls << url; }
};

// Makes a folder the current one for the lifetime of the object.
struct CurrentFolder {
    // Initialised before the constructor body changes folder, so the destructor restores the
    // folder that was current when the object was made.
    QString before = QDir::currentPath();
    explicit CurrentFolder(const QString& folder) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(before); }
};

class HelpCommandsTest : public ::testing::Test {
  protected:
    // QSettings takes its file at construction, so ini is built in the initialiser list. iniFolder
    // is declared before ini, so its path exists by then.
    HelpCommandsTest() : ini(iniFolder.file(QStringLiteral("shotwire.ini")), QSettings::IniFormat) {
        // The program path names a file in an empty folder, so no help file sits beside the
        // program unless a test writes one.
        config.programPath = programFolder.file(QStringLiteral("shotwire"));
        config.downloadFolder = iniFolder.path();
    }

    HelpCommands& commands() {
        if (!m_commands) {
            m_commands = std::make_unique<HelpCommands>(
                config, ini, tabs, UpdateCheck::StatusBar{&pane, &bar}, nullptr, &opener);
        }
        return *m_commands;
    }

    // Writes a minimal HTML file, since the lookup needs only the file to exist.
    static void touch(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html></html>");
    }

    TempDir iniFolder;
    TempDir programFolder;
    TempDir elsewhere;
    QSettings ini;
    UpdateConfig config;
    PaperTabs tabs;
    QLabel pane;
    QProgressBar bar;
    CapturedUrls opener;
    ScriptedPrompts prompts;

  private:
    std::unique_ptr<HelpCommands> m_commands;
};

TEST_F(HelpCommandsTest, HelpIsLookedForInTheCurrentFolderThenBesideTheProgram) {
    struct Case {
        bool inCurrent, besideProgram;
        const char* opens;  // "current", "program" or nullptr for the message
    };
    // The cases are: current folder only, program folder only, both (the current folder wins), and
    // neither (a message is shown).
    for (const Case& c : {Case{true, false, "current"}, Case{false, true, "program"},
                          Case{true, true, "current"}, Case{false, false, nullptr}}) {
        TempDir current;
        TempDir program;
        // config changes for each case, so help is built anew below rather than through
        // commands(), which keeps its first instance.
        config.programPath = program.file(QStringLiteral("shotwire"));
        if (c.inCurrent) {
            touch(current.file(QStringLiteral("Shotwire.html")));
        }
        if (c.besideProgram) {
            touch(program.file(QStringLiteral("Shotwire.html")));
        }
        CapturedUrls urls;
        HelpCommands help(config, ini, tabs, {&pane, &bar}, nullptr, &urls);
        prompts.clear();
        if (!c.opens) {
            // Only the message case needs an answer: one OK press.
            prompts.answer(Prompts::Button::Ok);
        }
        // Made current just before showContents, so the lookup runs in the case's folder. The
        // earlier folder is restored when the case ends.
        CurrentFolder cd(current.path());
        help.showContents();
        if (c.opens) {
            const QString folder = QString::fromLatin1(c.opens) == QLatin1String("current")
                                       ? current.path()
                                       : program.path();
            ASSERT_EQ(urls.urls.size(), 1);
            EXPECT_EQ(urls.urls[0],
                      QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("Shotwire.html"))));
            EXPECT_TRUE(prompts.asked().empty());
        } else {
            EXPECT_TRUE(urls.urls.isEmpty());
            // With no file in either folder, there is exactly one message, with only an OK button,
            // and nothing is opened.
            EXPECT_EQ(prompts.askedTexts(),
                      QStringList({QStringLiteral("Shotwire Help file not found!")}));
            EXPECT_EQ(prompts.asked()[0].message.buttons,
                      QList<Prompts::Button>({Prompts::Button::Ok}));
        }
    }
}

TEST_F(HelpCommandsTest, TellAFriendMailIsExactlyAsWritten) {
    // The %0D%0A pairs are CRLF line breaks already encoded, while spaces are left raw in the
    // expected text.
    const QByteArray expected =
        "mailto:?subject=Shotwire&body="
        "Dear %0D%0A%0D%0ASorry for the hasty email. It's to tell you about a neat shareware "
        "%0D%0Aprogram called Shotwire.%0D%0A%0D%0ASee%0D%0A%0D%0A"
        "https://www.shotwire.example/"
        "%0D%0A%0D%0Afor more info.%0D%0A%0D%0A"
        "You can download a free copy of it here:"
        "%0D%0A%0D%0A"
        "https://www.shotwire.example/?section=download"
        "%0D%0A%0D%0AGood luck and enjoy.%0D%0A%0D%0AP.s You can thank me later.";
    EXPECT_EQ(HelpLinks::tellAFriend().toUtf8(), expected);
    // The command passes the same link to the opener as HelpLinks builds it.
    commands().tellFriend();
    ASSERT_EQ(opener.urls.size(), 1);
    // The desktop gets the same link, with the spaces written as %20 as a URL must have them.
    EXPECT_EQ(opener.urls[0].toEncoded(), QByteArray(expected).replace(" ", "%20"));
}

TEST_F(HelpCommandsTest, FeedbackMailIsExactlyAsWritten) {
    // The feedback link carries a recipient and a subject with spaces, then a body with encoded
    // CRLF breaks.
    const QByteArray expected =
        "mailto:feedback@shotwire.example?subject=Shotwire - Feedback&body="
        "Dear Shotwire Support Team,%0D%0A%0D%0AI am a Shotwire user and I would like to submit "
        "the following%0D%0Acomments about Shotwire.%0D%0A%0D%0A%0D%0AI understand that you "
        "will contact me if you wish to use these%0D%0Acomments in any way.%0D%0A%0D%0A";
    EXPECT_EQ(HelpLinks::feedback().toUtf8(), expected);
    commands().sendFeedback();
    ASSERT_EQ(opener.urls.size(), 1);
    EXPECT_EQ(opener.urls[0].toEncoded(), QByteArray(expected).replace(" ", "%20"));
    // What the mail program reads back once it decodes the body.
    const QString body = QUrl::fromPercentEncoding(
        opener.urls[0].toEncoded().mid(opener.urls[0].toEncoded().indexOf("body=") + 5));
    // The decoded body begins and ends with the CRLF breaks that the %0D%0A pairs stand for.
    EXPECT_TRUE(body.startsWith(QStringLiteral("Dear Shotwire Support Team,\r\n\r\nI am")));
    EXPECT_TRUE(body.endsWith(QStringLiteral("in any way.\r\n\r\n")));
}

TEST_F(HelpCommandsTest, WebItemsOpenTheProductPages) {
    // Each of the four calls opens one URL, and the list below is compared in this same order.
    commands().showWhatsNew();
    commands().openFaq();
    commands().openForum();
    commands().reportBug();
    QStringList opened;
    for (const QUrl& url : opener.urls) {
        opened << url.toString();
    }
    EXPECT_EQ(opened,
              QStringList(
                  {QStringLiteral("https://www.shotwire.example/main.php?section=whatsup"),
                   QStringLiteral("https://faq.shotwire.example/"),
                   QStringLiteral("https://forum.shotwire.example/"),
                   QStringLiteral("https://www.shotwire.example/main.php?section=faq_bugreport")}));
    // None of the web items asks the user anything.
    EXPECT_TRUE(prompts.asked().empty());
}

}  // namespace
