/*
 * Integration tests that drive the real main window through MainWiring over a settings file in a
 * temporary folder. They cover shutdown, session end, the quit button, command enabling and the
 * hot key. The ShutdownOverTabs fixture starts the window hidden, points the save folder at a docs
 * folder and adds two tabs whose working copies exist on disk: screen01, modified with one
 * callout, and screen02, left clean. Parameterised cases queue one scripted answer and check the
 * question asked, whether terminateRequested fired and which files remain. commentTextsIn reads a
 * saved document's bytes to confirm the callout reached it.
 */
#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QtEndian>
#include <optional>

#include "annotate/TComment.h"
#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "app/CommandState.h"
#include "app/MainActions.h"
#include "app/MainWiring.h"
#include "app/SessionEnd.h"
#include "app/TfrmMain.h"
#include "capture/TfisHotKey.h"
#include "common/ScriptedPrompts.h"
#include "common/TempDir.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/TfrmEmailProperties.h"
#include "settings/TfrmProperties.h"
#include "util/ColorValue.h"

namespace {

using Button = Prompts::Button;

// Reads a little-endian 32-bit value at byte offset at; the caller must keep at + 4 within bytes.
qint32 int32At(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

// The comment texts of a document, read from its bytes: J, the JPEG, N, then per record five
// integers, L1 and the text, L2 and the font name, and four more integers.
QStringList commentTextsIn(const QString& path) {
    // A file that cannot be opened yields a marker list that never equals an expected list, so the
    // comparison fails and shows why.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {QStringLiteral("<no file>")};
    }
    const QByteArray bytes = file.readAll();
    // Skips the 4-byte length J and then the J bytes of the JPEG; at then points at the record
    // count N.
    qsizetype at = 4 + int32At(bytes, 0);
    const qint32 count = int32At(bytes, at);
    at += 4;
    QStringList texts;
    for (qint32 i = 0; i < count; ++i) {
        // Skips the five leading integers of the record.
        at += 5 * 4;
        const qint32 textLength = int32At(bytes, at);
        // The text is L1 bytes read as Latin-1, right after its 4-byte length.
        texts << QString::fromLatin1(bytes.mid(at + 4, textLength));
        at += 4 + textLength;
        // Skips the 4-byte length L2, the font name and the four trailing integers. For "DejaVu
        // Sans" (11 bytes) at moves on by 4 + 11 + 16 = 31.
        at += 4 + int32At(bytes, at) + 4 * 4;
    }
    return texts;
}

// The main window over a settings file of its own, hidden in the tray as at start, with one
// grabbed tab that holds a drawn callout and one tab left as it was grabbed.
class ShutdownOverTabs : public ::testing::Test {
  protected:
    // The store is built before MainWiring, which receives a pointer to it. The save folder is
    // committed with a trailing '/', and the tests look for the saved document at
    // docs()/screen01.sw.
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(docs()));
        store = std::make_unique<SettingsStore>(
            std::make_unique<QSettings>(dir.file("Shotwire.conf"), QSettings::IniFormat));
        editor = std::make_unique<TfrmEmailProperties>(settings.accounts());
        wiring = std::make_unique<MainWiring>(settings, store.get());
        window = &wiring->window();
        ASSERT_TRUE(wiring->InitMain(*editor, nullptr));
        Settings::Values v = settings.values();
        v.swFolder = docs() + QLatin1Char('/');
        settings.commit(v);

        addTab(QStringLiteral("screen01"), modifiedWork, true);
        addTab(QStringLiteral("screen02"), cleanWork, false);
        // The window starts hidden, so the tests can check that a shutdown brings it up to ask.
        ASSERT_FALSE(window->isVisible());
    }

    // Writes placeholder bytes as the tab's working copy so that tests can check whether it
    // exists. The path is listed as a working file, and the tab gets a 64x48 white picture. When
    // drawn is set, one callout is added and the tab is marked modified.
    void addTab(const QString& caption, const QString& path, bool drawn) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("working copy");
        file.close();
        // Files listed here fall under the exit's deletion of working copies.
        wiring->files().WorkingFiles << path;
        TImageTab& tab = wiring->pages().addTab(caption);
        tab.CleanImage = QImage(64, 48, QImage::Format_RGB32);
        tab.CleanImage.fill(Qt::white);
        tab.Image = tab.CleanImage;
        tab.FileName = path;
        if (drawn) {
            tab.Comments.push_back(std::make_unique<TComment>(
                QPoint(40, 10), QPoint(5, 30), QStringLiteral("Save button"),
                CommentStyle{1, ColorValue::clRed, ColorValue::clBlack, ColorValue::clWhite,
                             QStringLiteral("DejaVu Sans"), 10}));
            // This makes screen01 the only tab the shutdown asks about.
            tab.markModified();
        }
    }

    QString docs() const { return dir.file(QStringLiteral("docs")); }

    // Members are set up in declaration order, so dir exists before modifiedWork and cleanWork
    // take paths from it. They are destroyed in reverse order, so wiring goes before editor,
    // settings and store.
    TempDir dir;
    const QString modifiedWork = dir.file(QStringLiteral("screen01.sw"));
    const QString cleanWork = dir.file(QStringLiteral("screen02.sw"));
    std::unique_ptr<SettingsStore> store;
    Settings settings;
    std::unique_ptr<TfrmEmailProperties> editor;
    std::unique_ptr<MainWiring> wiring;
    TfrmMain* window = nullptr;
};

// ends: terminateRequested fired; saved: docs/screen01.sw exists; workingCopyGone: screen01's
// working copy was deleted.
struct AnswerCase {
    const char* name;
    Button answer;
    bool ends;
    bool saved;
    bool workingCopyGone;
};

class ShutdownAnswers : public ShutdownOverTabs,
                        public ::testing::WithParamInterface<AnswerCase> {};

// Shutdown1Click is run while the window is hidden. It must show the window, ask once about the
// modified tab and then act on the one queued answer.
TEST_P(ShutdownAnswers, TheModifiedTabIsShownAskedAboutAndHandled) {
    const AnswerCase& c = GetParam();
    ScriptedPrompts prompts;
    prompts.answer(c.answer);
    bool ended = false;
    QObject::connect(window, &TfrmMain::terminateRequested, [&] { ended = true; });
    window->Shutdown1Click();

    EXPECT_TRUE(window->isVisible()) << "the hidden window comes up to ask";
    ASSERT_EQ(prompts.askedTexts(), QStringList{QStringLiteral("Save changes?")})
        << "asked about the modified tab only";
    EXPECT_EQ(prompts.asked()[0].message.buttons,
              (QList<Button>{Button::Yes, Button::No, Button::Cancel}));
    EXPECT_EQ(ended, c.ends);
    const QString saved = docs() + QStringLiteral("/screen01.sw");
    EXPECT_EQ(QFile::exists(saved), c.saved);
    if (c.saved) {
        EXPECT_EQ(commentTextsIn(saved), QStringList{QStringLiteral("Save button")})
            << "the drawn callout is in the saved document";
    }
    // The working copy goes on Yes and on No. On Cancel it stays with everything else as it was.
    EXPECT_EQ(QFile::exists(modifiedWork), !c.workingCopyGone);
    EXPECT_TRUE(QFile::exists(cleanWork)) << "an unmodified tab is left to the exit";
}

// Yes saves and ends; No ends without saving; Cancel leaves all in place. The last lambda uses
// each case's name as the test's name.
INSTANTIATE_TEST_SUITE_P(Cases, ShutdownAnswers,
                         ::testing::Values(AnswerCase{"Yes", Button::Yes, true, true, true},
                                           AnswerCase{"No", Button::No, true, false, true},
                                           AnswerCase{"Cancel", Button::Cancel, false, false,
                                                      false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The session manager's side of a session end, as the window answers it.
class RecordedSessionEnd : public SessionEnd {
  public:
    // interaction decides what allowsInteraction answers, that is, whether the window may ask
    // anything.
    explicit RecordedSessionEnd(bool interaction) : m_interaction(interaction) {}
    bool allowsInteraction() override { return m_interaction; }
    void release() override { released = true; }
    void cancel() override { cancelled = true; }
    bool released = false;
    bool cancelled = false;

  private:
    bool m_interaction;
};

// savedCallouts and workingCallouts hold comment texts read from the files; an empty list also
// stands for a file that does not exist.
struct SessionCase {
    const char* name;
    bool interaction;
    std::optional<Button> answer;  // none: the session allows no questions
    bool ends;
    bool vetoed;
    QStringList savedCallouts;    // in the user's folder
    QStringList workingCallouts;  // in the working copy after the window has gone
};

class SessionEnds : public ShutdownOverTabs, public ::testing::WithParamInterface<SessionCase> {};

// Questions are asked only when the session allows interaction, and the session is then released
// either way. Only Cancel vetoes. Without interaction nothing is asked, the program still ends and
// the callout is kept in the working copy rather than saved to the user's folder.
TEST_P(SessionEnds, AskOrKeepTheWorkAndVetoOnlyOnCancel) {
    const SessionCase& c = GetParam();
    ScriptedPrompts prompts;
    if (c.answer) {
        prompts.answer(*c.answer);
    }
    bool ended = false;
    QObject::connect(window, &TfrmMain::terminateRequested, [&] { ended = true; });
    RecordedSessionEnd session(c.interaction);
    window->endSession(session);

    EXPECT_EQ(prompts.askedTexts(),
              c.interaction ? QStringList{QStringLiteral("Save changes?")} : QStringList{});
    EXPECT_EQ(ended, c.ends);
    EXPECT_EQ(session.cancelled, c.vetoed);
    EXPECT_EQ(session.released, c.interaction) << "other programs wait for our questions";
    if (!c.ends) {
        return;
    }
    // Destroying the wiring runs the exit handling of files before the disk is checked.
    wiring.reset();
    const QString saved = docs() + QStringLiteral("/screen01.sw");
    EXPECT_EQ(QFile::exists(saved) ? commentTextsIn(saved) : QStringList{}, c.savedCallouts);
    EXPECT_EQ(QFile::exists(modifiedWork) ? commentTextsIn(modifiedWork) : QStringList{},
              c.workingCallouts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionEnds,
    ::testing::Values(
        SessionCase{"AskedYes", true, Button::Yes, true, false, {"Save button"}, {}},
        SessionCase{"AskedNo", true, Button::No, true, false, {}, {}},
        SessionCase{"AskedCancel", true, Button::Cancel, false, true, {}, {}},
        SessionCase{"NoQuestionsAllowed", false, std::nullopt, true, false, {}, {"Save button"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A close without Shift only hides the window and asks nothing. Shift is pressed on the window
// before the second click and released after, so it is down while bnQuitClick runs. That click
// asks about the modified tab, and No lets the program end.
TEST_F(ShutdownOverTabs, CloseWithShiftHeldShutsDownAndWithoutOnlyHides) {
    ScriptedPrompts prompts;
    bool ended = false;
    QObject::connect(window, &TfrmMain::terminateRequested, [&] { ended = true; });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    window->bnQuitClick();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_FALSE(ended);

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    prompts.answer(Button::No);
    QTest::keyPress(window->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    window->bnQuitClick();
    QTest::keyRelease(window->windowHandle(), Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(prompts.askedTexts(), QStringList{QStringLiteral("Save changes?")});
    EXPECT_TRUE(ended);
}

// The commands of the real window as tabs come and go and pages are switched; the full table
// of commands is CommandState's own test, these stand for its groups.
TEST(MainWindowCommands, FollowTabsPagesAndTheLastTabClosing) {
    using C = CommandState::Command;
    // Built on its own rather than on the fixture, so no tab exists at the start.
    TempDir dir;
    SettingsStore store(
        std::make_unique<QSettings>(dir.file("Shotwire.conf"), QSettings::IniFormat));
    Settings settings;
    TfrmEmailProperties editor(settings.accounts());
    MainWiring m(settings, &store);
    TfrmMain& w = m.window();
    ASSERT_TRUE(m.InitMain(editor, nullptr));
    ScriptedPrompts prompts;
    // Looks up the QAction behind a command and reports whether it is enabled.
    auto enabled = [&](C c) { return w.actions()->action(c)->isEnabled(); };
    struct Expect {
        const char* state;
        bool oneTab;       // "New", "Save"
        bool severalTabs;  // "Save All"
        bool imagePage;    // "Delete Tab", "Clear"
    };
    auto check = [&](const Expect& e) {
        SCOPED_TRACE(e.state);
        EXPECT_EQ(enabled(C::NewButton), e.oneTab);
        EXPECT_EQ(enabled(C::SaveImageButton), e.oneTab);
        EXPECT_EQ(enabled(C::SaveAllButton), e.severalTabs);
        EXPECT_EQ(enabled(C::DeleteTabButton), e.imagePage);
        EXPECT_EQ(enabled(C::ClearButton), e.imagePage);
        EXPECT_TRUE(enabled(C::LoadImageButton));
    };

    // With no tab only loading is possible.
    check({"no tab", false, false, false});
    m.pages().addTab(QStringLiteral("screen01"));
    m.pages().activateTab(0);
    check({"one tab shown", true, false, true});
    m.pages().addTab(QStringLiteral("screen02"));
    m.pages().activateTab(1);
    check({"two tabs", true, true, true});
    // The mail page is not an image page, so Delete Tab and Clear turn off while both tabs remain.
    m.pages().activateEmailPage();
    check({"the EMail page", true, true, false});
    // Closing a tab asks for confirmation; two Yes answers are queued, one for each close below.
    prompts.answer(Button::Yes);
    prompts.answer(Button::Yes);
    m.pages().activateTab(1);
    m.pages().closeCurrentTab();
    // Closing the shown tab shows the one left, an image page.
    check({"one tab left", true, false, true});
    m.pages().activateTab(0);
    m.pages().closeCurrentTab();
    // Closing the last tab brings back the no-tab state.
    check({"the last tab closed", false, false, false});
    EXPECT_EQ(prompts.askedTexts(),
              QStringList(2, QStringLiteral("Are you sure you want to delete this image?")));
}

// Choosing a key in the properties dialog changes only the dialog; the registered hot key follows
// at accept.
TEST(MainWindowHotKey, AKeyChosenInPropertiesTakesEffectOnOk) {
    TempDir dir;
    SettingsStore store(
        std::make_unique<QSettings>(dir.file("Shotwire.conf"), QSettings::IniFormat));
    Settings settings;
    TfrmEmailProperties editor(settings.accounts());
    MainWiring m(settings, &store);
    ASSERT_TRUE(m.InitMain(editor, nullptr));
    EXPECT_EQ(m.hotKey().Key(), 0x4041) << "Ctrl+A, the first start's key";
    TfrmProperties& props = *m.properties();
    props.showTabs(TfrmProperties::AllTabs);
    props.show();
    props.cbHotKey->setCurrentIndex(props.cbHotKey->findText(QStringLiteral("Shift+F5")));
    EXPECT_EQ(m.hotKey().Key(), 0x4041) << "nothing changes before OK";
    props.accept();
    EXPECT_EQ(m.hotKey().Key(), 0x2074) << "Shift+F5";
}

}  // namespace
