/*
 * Drives the properties dialog end to end through DialogFixture. start() builds the settings and
 * the dialog from the settings file in a temporary folder. open() shows chosen tabs, and stop()
 * writes back and returns whether the write worked. Tests change controls, press OK or Cancel,
 * restart, and read the raw ini text to see what reached the file and what a new start makes of
 * it. Hot-key registrations, folder changes and prompts are recorded by fixture doubles so each
 * test can count them.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "DialogFixture.h"
#include "settings/ColorPicker.h"
#include "settings/DrawingPreview.h"
#include "settings/PenWidthList.h"

namespace {

using Props = TfrmProperties;

TEST_F(DialogFixture, FirstStartShowsTheDefaultsAndStoresThemAtExit) {
    start();
    EXPECT_EQ(props->cbHotKey->currentIndex(), 0);
    EXPECT_EQ(props->hotKeyText(), QStringLiteral("Ctrl+A"));
    ASSERT_EQ(hotKeys->count(), 1);
    // hotKeys records the arguments of each registration; the first argument is the key value the
    // dialog hands over.
    EXPECT_EQ(hotKeys->at(0).at(0).value<quint16>(), 0x4041);
    EXPECT_EQ(switchedOn->count(), 1);
    EXPECT_EQ(props->captureModeText(), QStringLiteral("Whole Screen"));
    EXPECT_EQ(props->jpegQuality(), 50);
    EXPECT_TRUE(props->startMinimized());
    EXPECT_FALSE(props->autoAddLegend());
    EXPECT_TRUE(props->moveToSentItems());
    EXPECT_EQ(props->cbEmailAccount->count(), 0);
    EXPECT_FALSE(props->btnDelMailAccount->isEnabled());
    EXPECT_FALSE(props->btnEditMailAccount->isEnabled());
    EXPECT_EQ(props->lbName->text(), QStringLiteral("Name: "));
    EXPECT_EQ(props->lbEmail->text(), QStringLiteral("E-mail: "));

    // The SW files folder defaults to the program folder with a trailing slash.
    EXPECT_EQ(main.swFolder, programFolder() + QLatin1Char('/'));
    EXPECT_EQ(main.format, 1);
    // Width 1 here but PenWidth=0 in the file: the stored value is the list index, and the width
    // is index + 1 (index 4 gives 5 further on).
    EXPECT_EQ(main.drawing.penWidth, 1);
    EXPECT_EQ(main.drawing.lineColor, ColorValue::clBlack);
    EXPECT_EQ(main.drawing.fontColor, ColorValue::clBlack);
    EXPECT_EQ(main.drawing.fontBackgroundColor, ColorValue::clWhite);
    EXPECT_EQ(main.drawing.fontSize, 10);
    EXPECT_FALSE(main.drawing.fontName.isEmpty());

    ASSERT_TRUE(stop());
    const QString ini = iniText();
    // Each expected line must end in a newline, so "PenWidth=0" cannot match a longer value. The
    // ini format writes the spaces in the JPEG key as %20.
    for (const char* line :
         {"HotKey=Ctrl+A", "CaptureMode=Whole Screen", "JPEG%20compression%20quality=50",
          "StartMinimized=1", "AutoAddLegend=0", "MoveToSentItems=1", "AccountCount=0",
          "AccountSelected=-1", "Format=1", "PenWidth=0", "FontSize=10", "LineColor=0",
          "FontColor=0", "FontBackgroundColor=16777215"}) {
        EXPECT_TRUE(ini.contains(QString::fromLatin1(line) + QLatin1Char('\n'))) << line;
    }
    EXPECT_TRUE(ini.contains(QStringLiteral("SWFolder=") + programFolder() + QLatin1Char('/')));
}

TEST_F(DialogFixture, AChangedSettingSurvivesARestart) {
    start();
    open();
    // Controls are changed by index or value, and accept() stands for pressing OK.
    props->cbHotKey->setCurrentIndex(props->cbHotKey->findText(QStringLiteral("Ctrl+Alt+S")));
    props->cbCaptureMode->setCurrentIndex(1);
    props->cbStartMinimized->setChecked(false);
    props->seJPEGQuality->setValue(77);
    props->cbPenWidth->setCurrentIndex(4);
    props->cbFontColor->setColorValue(ColorValue::clRed);
    props->cbFontBackgroundColor->setColorValue(ColorValue::clNone);
    props->cbLineColor->setColorValue(0x123456);
    props->accept();
    // setMainValues supplies the folder and format the main form holds at exit; format 2 is
    // checked after the restart.
    setMainValues(dir().path() + QLatin1Char('/'), 2);
    ASSERT_TRUE(stop());

    start();
    EXPECT_EQ(props->hotKeyText(), QStringLiteral("Ctrl+Alt+S"));
    EXPECT_EQ(hotKeys->at(0).at(0).value<quint16>(), 0xC053);
    EXPECT_EQ(props->captureModeText(), QStringLiteral("Foreground Window"));
    EXPECT_FALSE(props->startMinimized());
    EXPECT_EQ(props->jpegQuality(), 77);
    EXPECT_EQ(main.drawing.penWidth, 5);
    EXPECT_EQ(main.drawing.fontColor, ColorValue::clRed);
    EXPECT_EQ(main.drawing.fontBackgroundColor, ColorValue::clNone);
    EXPECT_EQ(main.drawing.lineColor, 0x123456u);
    EXPECT_EQ(main.swFolder, dir().path() + QLatin1Char('/'));
    EXPECT_EQ(main.format, 2);
}

// Capture mode is stored as its visible text, not its index, so the third entry is written as
// "Region".
TEST_F(DialogFixture, RegionIsAThirdCaptureModeStoredByItsText) {
    start();
    QStringList modes;
    for (int i = 0; i < props->cbCaptureMode->count(); ++i) {
        modes << props->cbCaptureMode->itemText(i);
    }
    EXPECT_EQ(modes, QStringList({"Whole Screen", "Foreground Window", "Region"}));
    open();
    props->cbCaptureMode->setCurrentIndex(2);
    props->accept();
    ASSERT_TRUE(stop());
    EXPECT_TRUE(iniText().contains(QStringLiteral("CaptureMode=Region\n")));

    start();
    EXPECT_EQ(props->cbCaptureMode->currentIndex(), 2);
    EXPECT_EQ(props->captureModeText(), QStringLiteral("Region"));
}

TEST_F(DialogFixture, StoredHotKeysSelectTheirEntryOrNone) {
    put(QStringLiteral("HotKey"), QStringLiteral("Shift+F5"));
    start();
    EXPECT_EQ(props->cbHotKey->currentText(), QStringLiteral("Shift+F5"));
    EXPECT_EQ(hotKeys->at(0).at(0).value<quint16>(), 0x2074);

    // A combination the list does not offer is kept as it was, and registered as stored.
    put(QStringLiteral("HotKey"), QStringLiteral("Ctrl+Shift+Q"));
    // Texts the lists do not offer select no entry (index -1), yet the stored text is written back
    // unchanged at exit instead of a default.
    put(QStringLiteral("CaptureMode"), QStringLiteral("Scrolling Window"));
    start();
    EXPECT_EQ(props->cbHotKey->currentIndex(), -1);
    EXPECT_EQ(props->cbCaptureMode->currentIndex(), -1);
    // The registered key is the one parsed from the stored text, even though the box shows no
    // entry for it.
    EXPECT_EQ(hotKeys->at(0).at(0).value<quint16>(), 0x6051);
    ASSERT_TRUE(stop());
    EXPECT_EQ(store().readString(QStringLiteral("HotKey")), QStringLiteral("Ctrl+Shift+Q"));
    EXPECT_EQ(store().readString(QStringLiteral("CaptureMode")),
              QStringLiteral("Scrolling Window"));
}

TEST_F(DialogFixture, StoredDrawingValuesOutsideTheListsFallBack) {
    // A pen width of 9 has no entry and falls back to index 0, width 1. An unknown face falls back
    // to the face the font box shows. The size 13 is taken as stored.
    put(QStringLiteral("PenWidth"), 9);
    put(QStringLiteral("FontName"), QStringLiteral("No Such Face"));
    put(QStringLiteral("FontSize"), 13);
    start();
    EXPECT_EQ(props->cbPenWidth->currentIndex(), 0);
    EXPECT_EQ(main.drawing.penWidth, 1);
    EXPECT_EQ(main.drawing.fontName, props->cbFontName->currentText());
    EXPECT_FALSE(main.drawing.fontName.isEmpty());
    EXPECT_EQ(main.drawing.fontSize, 13);
}

TEST_F(DialogFixture, TheToldHotKeyHelpIsRememberedOverARestart) {
    start();
    // The hint flag is written only once it is true; while false, the file holds no key for it at
    // all.
    EXPECT_FALSE(settings->values().hotKeyHelpShown);
    ASSERT_TRUE(stop());
    EXPECT_FALSE(iniText().contains(QStringLiteral("HotKeyHelpShown")));
    start();
    Settings::Values v = settings->values();
    v.hotKeyHelpShown = true;
    // commit takes a whole Values, so the test copies the held values, changes one field and
    // commits the copy.
    settings->commit(v);
    ASSERT_TRUE(stop());
    EXPECT_TRUE(iniText().contains(QStringLiteral("HotKeyHelpShown=1")));
    start();
    EXPECT_TRUE(settings->values().hotKeyHelpShown);
}

TEST_F(DialogFixture, WhereTheDesktopOwnsTheKeyTheFieldSaysSoAndKeepsTheSetting) {
    put(QStringLiteral("HotKey"), QStringLiteral("Shift+F5"));
    start();
    const QString why = QStringLiteral("Bind \"shotwire --grab\" in the desktop's settings.");
    // Disabling the box must not clear it: the stored key is still shown and written back. The
    // reason goes to the tooltip, the accessible description and the hint label.
    props->setDesktopOwnsHotKey(why);
    EXPECT_FALSE(props->cbHotKey->isEnabled());
    EXPECT_EQ(props->cbHotKey->accessibleName(), QStringLiteral("Hot key"));
    EXPECT_EQ(props->cbHotKey->accessibleDescription(), why);
    EXPECT_EQ(props->cbHotKey->toolTip(), why);
    EXPECT_EQ(props->lbHotKeyHint->text(), why);
    EXPECT_EQ(props->cbHotKey->currentText(), QStringLiteral("Shift+F5"));
    ASSERT_TRUE(stop());
    start();
    EXPECT_EQ(props->hotKeyText(), QStringLiteral("Shift+F5"));
}

TEST_F(DialogFixture, RedactionSettingsAreReadAtStartWithTheirDefaults) {
    start();
    EXPECT_EQ(settings->values().redactStyle, QStringLiteral("Box"));
    EXPECT_EQ(settings->values().redactColor, ColorValue::clBlack);
    put(QStringLiteral("RedactStyle"), QStringLiteral("Pixelate"));
    put(QStringLiteral("RedactColor"), 0x00FF0000u);
    start();
    EXPECT_EQ(settings->values().redactStyle, QStringLiteral("Pixelate"));
    EXPECT_EQ(settings->values().redactColor, 0x00FF0000u);
}

TEST_F(DialogFixture, TheRedactionControlsEditTheSettingsAndSurviveARestart) {
    start();
    open(Props::Drawing);
    EXPECT_EQ(props->cbRedactStyle->currentText(), QStringLiteral("Box"));
    EXPECT_EQ(props->cbRedactColor->colorValue(), ColorValue::clBlack);
    EXPECT_EQ(props->cbRedactStyle->accessibleName(), QStringLiteral("Redaction style"));
    EXPECT_EQ(props->cbRedactColor->accessibleName(), QStringLiteral("Redaction box colour"));
    props->cbRedactColor->setColorValue(0x00123456u);
    props->cbRedactStyle->setCurrentIndex(props->cbRedactStyle->findText("Pixelate"));
    // The picker reacts to the style at once, while the settings object changes only on accept().
    EXPECT_FALSE(props->cbRedactColor->isEnabled()) << "a pixelated area has no colour";
    EXPECT_EQ(settings->values().redactStyle, QStringLiteral("Box")) << "not before OK";
    props->accept();
    EXPECT_EQ(settings->values().redactStyle, QStringLiteral("Pixelate"));
    EXPECT_EQ(settings->values().redactColor, 0x00123456u);
    setMainValues(dir().path() + QLatin1Char('/'), 1);
    ASSERT_TRUE(stop());
    const QString ini = iniText();
    EXPECT_TRUE(ini.contains(QStringLiteral("RedactStyle=Pixelate\n"))) << ini.toStdString();
    // The colour is written as its decimal number, as arg() formats the unsigned value.
    EXPECT_TRUE(ini.contains(QStringLiteral("RedactColor=%1\n").arg(0x00123456u)));

    start();
    EXPECT_EQ(settings->values().redactStyle, QStringLiteral("Pixelate"));
    EXPECT_EQ(settings->values().redactColor, 0x00123456u);
    open(Props::Drawing);
    EXPECT_EQ(props->cbRedactStyle->currentText(), QStringLiteral("Pixelate"));
    EXPECT_EQ(props->cbRedactColor->colorValue(), 0x00123456u);
    props->reject();
}

TEST_F(DialogFixture, FontNameIsFoundWithoutRegardToCase) {
    start();
    const QString face = props->cbFontName->itemText(props->cbFontName->count() - 1);
    // The last face in the list is stored upper-cased. Reading matches it without regard to case
    // and gives back the list's own spelling.
    put(QStringLiteral("FontName"), face.toUpper());
    start();
    EXPECT_EQ(main.drawing.fontName, face);
}

TEST_F(DialogFixture, CallersChooseTheVisibleTabs) {
    start();
    open(Props::AllTabs);
    // AllTabs shows each of these five tabs and selects the first page.
    for (Props::Tab t :
         {Props::Drawing, Props::General, Props::Jpeg, Props::Database, Props::Paths}) {
        EXPECT_TRUE(props->isTabShown(t)) << t;
    }
    EXPECT_EQ(props->PageControl1->currentIndex(), 0);
    props->reject();

    open(Props::Drawing);
    EXPECT_TRUE(props->isTabShown(Props::Drawing));
    EXPECT_FALSE(props->isTabShown(Props::General));
    EXPECT_FALSE(props->isTabShown(Props::Paths));
    props->reject();

    open(Props::General);
    EXPECT_FALSE(props->isTabShown(Props::Drawing));
    // With one tab shown, the current page is that tab.
    EXPECT_EQ(props->PageControl1->tabText(props->PageControl1->currentIndex()),
              QStringLiteral("General"));
    props->reject();
}

TEST_F(DialogFixture, ExecWithTabsTellsOkFromCancel) {
    start();
    // closeWhenShown queues the OK or Cancel that ends the modal exec once the dialog appears;
    // execWithTabs returns true only for OK.
    closeWhenShown(props.get(), true);
    EXPECT_TRUE(props->execWithTabs(Props::Drawing));
    closeWhenShown(props.get(), false);
    EXPECT_FALSE(props->execWithTabs(Props::AllTabs));
}

TEST_F(DialogFixture, OkRegistersTheNewHotKeyAtOnce) {
    start();
    open();
    props->cbHotKey->setCurrentIndex(props->cbHotKey->findText(QStringLiteral("Ctrl+Alt+S")));
    // Cleared after start's own registration, so the count below holds only the one made by the OK
    // click.
    hotKeys->clear();
    QTest::mouseClick(props->bnOK, Qt::LeftButton);
    ASSERT_EQ(hotKeys->count(), 1);
    EXPECT_EQ(hotKeys->at(0).at(0).value<quint16>(), 0xC053);
    EXPECT_FALSE(props->isVisible());
}

TEST_F(DialogFixture, CancelRestoresListsAndDrawingButNotSwitches) {
    start();
    open();
    props->cbHotKey->setCurrentIndex(props->cbHotKey->findText(QStringLiteral("Ctrl+Alt+S")));
    props->cbCaptureMode->setCurrentIndex(1);
    props->cbFontColor->setColorValue(ColorValue::clRed);
    props->cbLineColor->setColorValue(0x00FF00);
    props->cbFontBackgroundColor->setColorValue(ColorValue::clNone);
    props->cbFontSize->setEditText(QStringLiteral("22"));
    props->cbPenWidth->setCurrentIndex(3);
    props->cbStartMinimized->setChecked(false);
    props->seJPEGQuality->setValue(12);
    hotKeys->clear();
    // Cancel puts back the hot key, capture mode, colours and font size, and registers nothing.
    // Pen width, the start-minimized box and JPEG quality keep their changes.
    QTest::mouseClick(props->bnCancel, Qt::LeftButton);

    EXPECT_EQ(hotKeys->count(), 0);
    EXPECT_EQ(props->hotKeyText(), QStringLiteral("Ctrl+A"));
    EXPECT_EQ(props->captureModeText(), QStringLiteral("Whole Screen"));
    const CommentStyle s = props->drawingStyle();
    EXPECT_EQ(s.fontColor, ColorValue::clBlack);
    EXPECT_EQ(s.lineColor, ColorValue::clBlack);
    EXPECT_EQ(s.fontBackgroundColor, ColorValue::clWhite);
    EXPECT_EQ(s.fontSize, 10);
    EXPECT_EQ(s.penWidth, 4);  // not restored
    EXPECT_FALSE(props->startMinimized());
    EXPECT_EQ(props->jpegQuality(), 12);
    ASSERT_TRUE(stop());
    // The unchecked box left by Cancel is what reaches the file, while the hot key is stored as
    // restored.
    EXPECT_EQ(store().readBool(QStringLiteral("StartMinimized")), false);
    EXPECT_EQ(store().readString(QStringLiteral("HotKey")), QStringLiteral("Ctrl+A"));
}

TEST_F(DialogFixture, OkTakesTheFoldersFromTheEdits) {
    start();
    open(Props::Paths);
    // The data path edit starts with the fixture's data folder, /data/mail/.
    EXPECT_EQ(props->edSWFilesPAth->text(), swFolder());
    EXPECT_EQ(props->edDataPath->text(), QStringLiteral("/data/mail/"));
    props->edSWFilesPAth->setText(QStringLiteral("/home/u/shots"));
    // The comparison ignores a trailing slash, so no folder change is requested, while the SW
    // folder gets a slash added.
    props->edDataPath->setText(QStringLiteral("/data/mail"));  // the same folder
    props->accept();
    EXPECT_EQ(swFolder(), QStringLiteral("/home/u/shots/"));
    EXPECT_TRUE(folderChanger.changes.isEmpty());

    open(Props::Paths);
    // A difference in letter case counts as another folder, so the change is passed on exactly as
    // typed.
    props->edDataPath->setText(QStringLiteral("/data/Mail/"));  // another letter case
    props->accept();
    EXPECT_EQ(folderChanger.changes, QStringList{QStringLiteral("/data/Mail/")});
    EXPECT_EQ(settings->values().dataPath, QStringLiteral("/data/Mail/"));
}

TEST_F(DialogFixture, AFailedDataFolderChangeSkipsTheHotKeyButClosesWithOk) {
    start();
    folderChanger.fail = true;
    open(Props::AllTabs);
    props->edDataPath->setText(QStringLiteral("/elsewhere"));
    hotKeys->clear();
    QSignalSpy closed(props.get(), &TfrmProperties::closed);
    prompts.answer(Prompts::Button::Ok);
    props->accept();
    // A failed folder change means no hot key is registered, yet accept() still ends as OK.
    EXPECT_EQ(hotKeys->count(), 0);
    EXPECT_EQ(prompts.askedTexts(), QStringList{QStringLiteral("Unable to open some data files.")});
    ASSERT_EQ(closed.count(), 1);
    EXPECT_TRUE(closed.at(0).at(0).toBool());
}

TEST_F(DialogFixture, AfterADataFolderChangeDataPathIsTheFolderTheMailIsIn) {
    const QString before = QStringLiteral("/data/mail/");
    const QString typed = QStringLiteral("/data/other/");
    // endsIn is the folder the changer reports the mail ended up in; nullopt leaves it at the
    // typed folder.
    struct Case {
        const char* what;
        std::optional<QString> endsIn;
        bool fails;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"moved", std::nullopt, false, typed},
        {"turned down: a missing folder, or No to the copy", before, false, before},
        {"failed loudly in the old folder", before, true, before},
        {"failed loudly in the new folder", typed, true, typed},
    };
    // Each case restarts so earlier changes do not leak in. dataPath, the edit and the stored file
    // must all agree on where the mail is, even after a failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        folderChanger.endsIn = c.endsIn;
        folderChanger.fail = c.fails;
        if (c.fails) {
            prompts.answer(Prompts::Button::Ok);
        }
        open(Props::Paths);
        props->edDataPath->setText(typed);
        props->accept();
        EXPECT_EQ(folderChanger.changes.last(), typed);
        EXPECT_EQ(settings->values().dataPath, c.expected);
        EXPECT_EQ(props->edDataPath->text(), c.expected);
        ASSERT_TRUE(stop());
        EXPECT_EQ(store().readString(QStringLiteral("DataPath")), c.expected);
    }
}

TEST_F(DialogFixture, FolderButtonsAskWithTheirCaptions) {
    start();
    open(Props::Paths);
    // answerText queues a folder-dialog answer; nullopt stands for a cancelled choice, which
    // leaves its edit untouched.
    prompts.answerText(QStringLiteral("/picked/data"));
    QTest::mouseClick(props->BtnDataPath, Qt::LeftButton);
    prompts.answerText(std::nullopt);
    QTest::mouseClick(props->BtnSWFilesPath, Qt::LeftButton);
    ASSERT_EQ(prompts.asked().size(), 2u);
    EXPECT_EQ(prompts.asked().at(0).title, QStringLiteral("Select a data folder"));
    EXPECT_EQ(prompts.asked().at(1).title, QStringLiteral("Select a SW Files Folder"));
    EXPECT_EQ(props->edDataPath->text(), QStringLiteral("/picked/data"));
    EXPECT_EQ(props->edSWFilesPAth->text(), swFolder());
    props->reject();
    // Reject sends no folder change, even though the picker filled the data edit.
    EXPECT_TRUE(folderChanger.changes.isEmpty());
}

TEST_F(DialogFixture, PreviewFollowsPenWidthAndBackground) {
    start();
    props->cbPenWidth->setCurrentIndex(4);
    props->cbFontBackgroundColor->setColorValue(ColorValue::clRed);
    const QImage& img = props->previewImage();
    ASSERT_EQ(img.size(), QSize(DrawingPreview::kWidth, DrawingPreview::kHeight));
    const int x = img.width() / 2;
    const int y = img.height() / 2;
    int dark = 0;
    // Pen width 5 (index 4) is sampled over 13 pixels across the image centre. Exactly 5 must be
    // dark, so the dark run there matches the pen width.
    for (int dx = -6; dx <= 6; ++dx) {
        dark += qGray(img.pixel(x + dx, y)) < 128 ? 1 : 0;
    }
    EXPECT_EQ(dark, 5);
    // A point 32 pixels above the bottom edge must take the red background, while the corner at
    // (5, 5) stays white.
    EXPECT_EQ(QColor(img.pixel(x + 6, img.height() - 32)), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(5, 5)), QColor(Qt::white));
}

TEST(DrawingPreviewGeometry, VerticalShaftGivesTheListedCorners) {
    // For a shaft from (62, 20) down to (62, 118), the tip is the end point, and the other two
    // corners sit 15 to each side and 15 back up the shaft.
    const QPolygon head = DrawingPreview::arrowHead(QPoint(62, 20), QPoint(62, 118));
    EXPECT_EQ(head, QPolygon({QPoint(62, 118), QPoint(77, 103), QPoint(47, 103)}));
}

TEST_F(DialogFixture, DrawingStyleGoesInAndComesOut) {
    start();
    CommentStyle s;
    s.penWidth = 3;
    s.lineColor = 0x0000FF;
    s.fontColor = 0x00FF00;
    s.fontBackgroundColor = ColorValue::clNone;
    s.fontName = props->cbFontName->itemText(0);
    s.fontSize = 18;
    // setDrawingStyle must move the controls themselves: width 3 selects index 2, and the colours
    // are matched to named picker entries.
    props->setDrawingStyle(s);
    // The controls show the style, not only hand it back.
    EXPECT_EQ(props->cbPenWidth->currentIndex(), 2);
    EXPECT_EQ(props->cbFontSize->currentText(), QStringLiteral("18"));
    EXPECT_EQ(props->cbFontName->currentText(), props->cbFontName->itemText(0));
    EXPECT_EQ(props->cbLineColor->currentText(), QStringLiteral("Red"));
    EXPECT_EQ(props->cbFontColor->currentText(), QStringLiteral("Lime"));
    EXPECT_EQ(props->cbFontBackgroundColor->currentText(), QStringLiteral("Default"))
        << "the background picker's default is no colour";
    // The sample label takes the style's font size, face and text colour.
    EXPECT_EQ(props->Label7->font().pointSize(), 18);
    EXPECT_EQ(props->Label7->font().family(), s.fontName);
    // 0x00BBGGRR: 0x00FF00 is green.
    EXPECT_EQ(props->Label7->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    // drawingStyle reads the controls back, so the full round trip must give the same style.
    EXPECT_EQ(props->drawingStyle(), s);
}

TEST_F(DialogFixture, AccountPromptWithoutAccountsAddsOneAndOpensTheEditor) {
    start();
    // A pending account prompt makes open() add an account when there is none and show its editor.
    settings->setAccountPromptPending(true);
    closeWhenShown(editor.get(), true);
    open();
    // The editor appears after open() returns, so the test waits up to two seconds for it to close
    // and for the account to exist.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !editor->isVisible() && accounts().count() == 1; }, 2000));
    EXPECT_EQ(props->cbEmailAccount->currentText(), QStringLiteral("Account 1"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Account 1 Properties"));
    EXPECT_TRUE(props->btnEditMailAccount->isEnabled());
    props->reject();
    EXPECT_EQ(accounts().count(), 1);  // Cancel does not undo an addition
}

TEST_F(DialogFixture, AccountPromptWithAnAccountOpensItInTheEditor) {
    put(QStringLiteral("AccountCount"), 1);
    put(QStringLiteral("EmailAccount_0"), QStringLiteral("Home"));
    start();
    settings->setAccountPromptPending(true);
    // Cancel on the editor; the existing account is opened rather than a new one added.
    closeWhenShown(editor.get(), false);
    open(Props::General);
    // The title is part of the wait, so it ends only once the editor has shown this account.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !editor->isVisible() && editor->windowTitle().startsWith("Home"); }, 2000));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Home Properties"));
    EXPECT_EQ(accounts().count(), 1);
    props->reject();
}

TEST_F(DialogFixture, AReadOnlySettingsFileIsMentionedOnce) {
    put(QStringLiteral("HotKey"), QStringLiteral("F2"));
    const QString before = iniText();
    // With the file read-only, start() still reads it but reports this once. Opening the dialog
    // asks nothing more, stop() fails, and the file stays exactly as before.
    makeReadOnly();
    prompts.answer(Prompts::Button::Ok);
    start();
    EXPECT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(props->hotKeyText(), QStringLiteral("F2"));
    open();
    props->reject();
    EXPECT_EQ(prompts.asked().size(), 1u) << "mentioned once";
    EXPECT_FALSE(stop());
    EXPECT_EQ(iniText(), before);
}

}  // namespace
