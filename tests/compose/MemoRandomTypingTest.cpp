/*
 * Fuzzes MemoBinding through real key events. Each of 4 seeds runs 150 steps. Each step places a
 * random caret or selection, then types a character, Return, Backspace or Delete, or has the
 * program add, remove or rewrite a comment. After every step the field's text must equal the
 * binding's model text with CR LF folded to LF, and legendConsistent must hold. Prompts get a
 * random button from the same generator, so a seed replays the run.
 */
#include <gtest/gtest.h>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <random>

#include "LegendHarness.h"
#include "common/SilentPrompts.h"
#include "compose/MemoBinding.h"

namespace {

// Keys pressed at random places of the real field, with the program adding, deleting and
// editing comments in between: the field and the legend never part.
class RandomTyping {
  public:
    RandomTyping(LegendHarness& h, QPlainTextEdit& memo, std::mt19937& random)
        : m_h(h), m_memo(memo), m_random(random) {}

    // A roll of 0..99 gives: 35% a character, 10% Return, 15% Backspace, 15% Delete, 10% add, 7%
    // remove, 8% rewrite.
    void step() {
        placeCursor();
        const int dice = pick(100);
        if (dice < 35) {
            // The literal has seven characters, so pick(7) indexes one of them.
            QTest::keyClicks(&m_memo, QString(QChar(u"ab :.(1"[pick(7)])));
        } else if (dice < 45) {
            QTest::keyClick(&m_memo, Qt::Key_Return);
        } else if (dice < 60) {
            QTest::keyClick(&m_memo, Qt::Key_Backspace);
        } else if (dice < 75) {
            QTest::keyClick(&m_memo, Qt::Key_Delete);
        } else if (dice < 85) {
            m_h.addComment(pick(int(m_h.comments.captions.size())), QStringLiteral("new one"));
        } else if (dice < 92) {
            removeComment();
        } else {
            const int n = m_h.model.LegendCount();
            if (n > 0) {
                // Legend numbers run from 1 to n. The new text carries a stray CR before CR LF.
                m_h.model.replaceLegendText(1 + pick(n), QStringLiteral("edited \r\r\ntext"));
            }
        }
    }

  private:
    int pick(int n) { return n <= 0 ? 0 : int(m_random() % unsigned(n)); }

    void placeCursor() {
        // characterCount includes the final paragraph separator, so end is the last caret position
        // and pick(end + 1) covers 0..end.
        const int end = m_memo.document()->characterCount() - 1;
        QTextCursor c = m_memo.textCursor();
        c.setPosition(pick(end + 1));
        // One step in three also extends to a second random position, making a selection in either
        // direction.
        if (pick(3) == 0) {
            c.setPosition(pick(end + 1), QTextCursor::KeepAnchor);
        }
        m_memo.setTextCursor(c);
    }

    // Removes the listed comment with the lowest index, not a random one.
    void removeComment() {
        auto& list = m_h.comments.comments;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].legendNumber > 0) {
                m_h.model.removeLegendEntry(list[i].legendNumber);
                list.erase(list.begin() + long(i));
                return;
            }
        }
    }

    LegendHarness& m_h;
    QPlainTextEdit& m_memo;
    std::mt19937& m_random;
};

}  // namespace

TEST(MemoBinding, FieldAndLegendStayTogetherUnderRandomTyping) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        SilentPrompts prompts(
            [&](const Prompts::Message& m) { return m.buttons.at(random() % m.buttons.size()); });
        LegendHarness h;
        QPlainTextEdit memo;
        MemoBinding binding(&memo, h.model);
        memo.show();
        h.tab(QStringLiteral("screen01"));
        h.tab(QStringLiteral("screen02"));
        RandomTyping typing(h, memo, random);
        for (int i = 0; i < 150; ++i) {
            typing.step();
            h.shown = binding.memoText();
            ASSERT_EQ(memo.toPlainText(), QString(h.shown).replace("\r\n", "\n"));
            ASSERT_TRUE(legendConsistent(h)) << "after step " << i;
        }
    }
}
