/*
 * Tests MemoBinding, which ties a real QPlainTextEdit to the harness's legend model. The fixture
 * types "Hello" and then adds three comments on "screen01", so the field shows free text followed
 * by numbered descriptor lines. Tests send real key events through QTest and script the prompt
 * answers. They check that typing in a descriptor is refused, that deleting across entries asks
 * first and then removes whole entries, that undo is off, and that program rewrites keep the
 * cursor. consistent() copies the binding's model-side text into the harness before calling
 * legendConsistent; that text uses CR LF where the field shows one line break.
 */
#include <gtest/gtest.h>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include "LegendHarness.h"
#include "common/ScriptedPrompts.h"
#include "compose/MemoBinding.h"

namespace {

using Button = Prompts::Button;

// A real text field bound to a legend with three comments on "screen01".
class MemoBindingTest : public ::testing::Test {
  protected:
    // binding is declared after h and memo, so both exist by the time it is constructed from them.
    MemoBindingTest() : binding(&memo, h.model) {
        memo.resize(400, 300);
        memo.show();
        // Typed before any comment exists, so "Hello" is the free text ahead of the legend.
        QTest::keyClicks(&memo, QStringLiteral("Hello"));
        const int t = h.tab(QStringLiteral("screen01"));
        h.addComment(t, QStringLiteral("Save button"));
        h.addComment(t, QStringLiteral("Cancel"));
        h.addComment(t, QStringLiteral("Title bar"));
    }

    // The field as the user sees it, one line per paragraph.
    QString fieldText() const { return memo.toPlainText(); }

    ::testing::AssertionResult consistent() {
        h.shown = binding.memoText();
        return legendConsistent(h);
    }

    // Puts the cursor `offset` characters after `anchor`, selecting `length` characters.
    void select(const QString& anchor, int offset, int length = 0) {
        // Looks the anchor up in the field's own text, so offsets count one character per line
        // break.
        const int at = int(fieldText().indexOf(anchor));
        ASSERT_GE(at, 0) << anchor.toStdString();
        QTextCursor c = memo.textCursor();
        c.setPosition(at + offset);
        c.setPosition(at + offset + length, QTextCursor::KeepAnchor);
        memo.setTextCursor(c);
    }

    // The field after setup: each entry reads "N. (caption) : text", numbered from 1.
    const QString three = QStringLiteral(
        "Hello\n1. (screen01) : Save button\n2. (screen01) : Cancel\n3. (screen01) : Title bar");

    LegendHarness h;
    QPlainTextEdit memo;
    MemoBinding binding;
};

TEST_F(MemoBindingTest, ShowsTheLegendTypedAndAdded) {
    EXPECT_EQ(fieldText(), three);
    EXPECT_EQ(binding.memoText(), h.model.PrevMemoText());
    EXPECT_TRUE(consistent());
    EXPECT_FALSE(memo.isUndoRedoEnabled());
    EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo.palette().color(QPalette::Base), QColor(Qt::white));
}

TEST_F(MemoBindingTest, TypingAfterTheLastEntryThenEnterAndALine) {
    memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&memo, QStringLiteral("s"));
    // Text typed after the last descriptor belongs to comment 3, so its text grows to "Title
    // bars".
    EXPECT_EQ(h.comments.comments[2].text, QStringLiteral("Title bars"));
    EXPECT_TRUE(consistent());
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, QStringLiteral("Regards"));
    EXPECT_EQ(fieldText(), three + QStringLiteral("s\nRegards"));
    EXPECT_EQ(h.comments.comments[2].text, QStringLiteral("Title bars"));
    // Ten characters, "Title bars": the line break and "Regards" after it stay out of entry 3.
    EXPECT_EQ(h.model.TextLen(3), 10);
    EXPECT_TRUE(consistent());
}

TEST_F(MemoBindingTest, TypingInADescriptorIsRefusedAndTheCursorStays) {
    ScriptedPrompts prompts;
    prompts.answer(Button::Ok);
    // Offset 7 puts the caret inside "(screen01", which is part of the descriptor.
    select(QStringLiteral("2. (screen01"), 7);
    const int before = memo.textCursor().position();
    QTest::keyClicks(&memo, QStringLiteral("X"));
    EXPECT_EQ(prompts.askedTexts(),
              QStringList{QStringLiteral("You cannot insert text in the comment descriptor!")});
    EXPECT_EQ(prompts.asked().at(0).title, QStringLiteral("Warning!"));
    EXPECT_EQ(fieldText(), three);
    EXPECT_EQ(memo.textCursor().position(), before);
    EXPECT_TRUE(consistent());
}

TEST_F(MemoBindingTest, DeletingIntoTheNextDescriptorNoPutsTextAndSelectionBack) {
    ScriptedPrompts prompts;
    prompts.answer(Button::No);
    // The run starts inside entry 2's text and ends inside entry 3's descriptor.
    select(QStringLiteral("Cancel"), 3, 11);  // "cel", the line break, "3. (sc"
    const int anchor = memo.textCursor().anchor();
    const int position = memo.textCursor().position();
    QTest::keyClick(&memo, Qt::Key_Delete);
    ASSERT_EQ(prompts.asked().size(), 1u);
    const Prompts::Message& question = prompts.asked().at(0).message;
    EXPECT_EQ(question.text,
              QStringLiteral("You will remove 1 comment(s) from the text area\r\nContinue?"));
    EXPECT_EQ(question.title, QStringLiteral("Warning!"));
    // No is the default button, so a bare Enter in the dialog keeps the text.
    EXPECT_EQ(question.defaultButton, Button::No);
    EXPECT_EQ(fieldText(), three);
    EXPECT_EQ(memo.textCursor().anchor(), anchor);
    EXPECT_EQ(memo.textCursor().position(), position);
    EXPECT_EQ(h.comments.comments[1].text, QStringLiteral("Cancel"));
    EXPECT_TRUE(consistent());
}

TEST_F(MemoBindingTest, DeletingIntoTheNextDescriptorYesRemovesThatEntryWhole) {
    ScriptedPrompts prompts;
    prompts.answer(Button::Yes);
    select(QStringLiteral("Cancel"), 3, 11);
    QTest::keyClick(&memo, Qt::Key_Delete);
    EXPECT_EQ(fieldText(),
              QStringLiteral("Hello\n1. (screen01) : Save button\n2. (screen01) : Can"));
    EXPECT_EQ(memo.textCursor().position(), fieldText().size());
    EXPECT_EQ(h.comments.comments[1].text, QStringLiteral("Can"));
    EXPECT_EQ(h.comments.comments[2].legendNumber, 0);
    EXPECT_TRUE(consistent());
}

TEST_F(MemoBindingTest, BackspaceAtADescriptorLineAsksAndRenumbers) {
    ScriptedPrompts prompts;
    prompts.answer(Button::Yes);
    // The caret is at the start of entry 2's descriptor line. After Yes, entry 2 goes and the
    // former third entry is renumbered 2.
    select(QStringLiteral("2. (screen01"), 0);
    QTest::keyClick(&memo, Qt::Key_Backspace);
    EXPECT_EQ(fieldText(),
              QStringLiteral("Hello\n1. (screen01) : Save button\n2. (screen01) : Title bar"));
    EXPECT_EQ(h.comments.comments[2].legendNumber, 2);
    EXPECT_TRUE(consistent());
}

TEST_F(MemoBindingTest, TypingOverARunIntoTheNextEntryKeepsWhatWasTyped) {
    ScriptedPrompts prompts;
    prompts.answer(Button::Yes);
    // The 20 characters cover into entry 3's text. The typed "Z" is kept at the end of "Can" while
    // entry 3 is removed.
    select(QStringLiteral("Cancel"), 3, 20);  // "cel", the line break, "3. (screen01) : Ti"
    QTest::keyClicks(&memo, QStringLiteral("Z"));
    EXPECT_EQ(fieldText(),
              QStringLiteral("Hello\n1. (screen01) : Save button\n2. (screen01) : CanZ"));
    EXPECT_EQ(h.comments.comments[1].text, QStringLiteral("CanZ"));
    EXPECT_TRUE(consistent());
}

TEST_F(MemoBindingTest, UndoDoesNotBypassTheLegend) {
    memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&memo, QStringLiteral("s"));
    // Ctrl+Z leaves the field unchanged, because the binding turns undo off.
    QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(fieldText(), three + QStringLiteral("s"));
    EXPECT_TRUE(consistent());
}

TEST_F(MemoBindingTest, ProgramRewritesKeepTheReadersCursor) {
    // The caret sits at position 2, before every rewritten line.
    select(QStringLiteral("Hello"), 2);
    h.addComment(h.tab(QStringLiteral("screen02")), QStringLiteral("Menu"));
    // The harness caption is renamed as well, so the consistency check expects "report".
    h.comments.captions[0] = QStringLiteral("report");
    h.model.ChangeCmntFilename(QStringLiteral("screen01"), QStringLiteral("report"));
    EXPECT_EQ(memo.textCursor().position(), 2);
    EXPECT_EQ(fieldText(), QStringLiteral("Hello\n1. (report) : Save button\n2. (report) : "
                                          "Cancel\n3. (report) : Title bar\n4. (screen02) : Menu"));
    EXPECT_TRUE(consistent());
    h.model.Clear();
    EXPECT_EQ(fieldText(), QString());
    EXPECT_TRUE(consistent());
}

TEST_F(MemoBindingTest, PositionsConvertAcrossLineBreaks) {
    // "Hello" CR LF "1. (screen01) : ..." : the field counts the break as one character.
    EXPECT_EQ(binding.documentPosition(5), 5);
    EXPECT_EQ(binding.documentPosition(7), 6);
    EXPECT_EQ(binding.modelIndex(6), 7);
    const int end = int(h.model.PrevMemoText().size());
    EXPECT_EQ(binding.documentPosition(end), int(fieldText().size()));
    EXPECT_EQ(binding.modelIndex(int(fieldText().size())), end);
}

}  // namespace
