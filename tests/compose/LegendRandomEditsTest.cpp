/*
 * Fuzzes the legend model by editing its text and comments at random and checking after each step
 * that legendConsistent still holds. Each of 40 seeds drives 250 RandomEditor steps against a
 * LegendHarness with tabs "s", "(s" and ".s". A step either inserts, deletes or replaces text, or
 * adds, deletes or edits a comment, or renames a tab. Before each step the test snapshots the
 * shown text and every entry's offsets, so a failure reports the state and the action that broke
 * it. One mt19937 feeds both the editor and the silent prompts' button choice, so a seed replays
 * the whole run.
 */
#include <gtest/gtest.h>

#include <random>

#include "LegendHarness.h"
#include "common/SilentPrompts.h"

namespace {

// Random edits the way a text field makes them: never between a CR and its LF.
class RandomEditor {
  public:
    RandomEditor(LegendHarness& h, std::mt19937& random) : m_h(h), m_random(random) {}

    // A roll of 0..99 gives: 30% insert, 25% delete a run, 15% replace a run, 12% add a comment,
    // 6% delete one, 6% edit one, 6% rename a tab.
    void step() {
        const int dice = pick(100);
        if (dice < 30) {
            const int at = position();
            edit(at, 0, words());
        } else if (dice < 55) {
            const auto [a, b] = run();
            edit(a, b - a, QString());
        } else if (dice < 70) {
            const auto [a, b] = run();
            edit(a, b - a, words());
        } else if (dice < 82) {
            m_h.addComment(pick(int(m_h.comments.captions.size())), commentText());
        } else if (dice < 88) {
            deleteComment();
        } else if (dice < 94) {
            editComment();
        } else {
            renameTab();
        }
    }

    // Describes the latest text edit only; the test resets it to "other" before each step, so
    // failures after comment or tab actions read "other".
    QString last;

  private:
    void edit(int at, int remove, const QString& insert) {
        last = QStringLiteral("edit at %1 remove %2 insert ").arg(at).arg(remove) + insert;
        m_h.edit(at, remove, insert);
    }

    // Returns a value in [0, n) taken from the shared generator, or 0 when n is zero or negative,
    // so empty lists still give an index.
    int pick(int n) { return n <= 0 ? 0 : int(m_random() % unsigned(n)); }

    // The caret may land anywhere from 0 to the text end inclusive. If it lands on an LF that has
    // a character before it, it steps back before the CR. Example: in "ab\r\ncd", 3 becomes 2.
    int position() {
        int at = pick(int(m_h.shown.size()) + 1);
        if (at > 0 && at < m_h.shown.size() && m_h.shown.at(at) == u'\n') {
            --at;
        }
        return at;
    }

    // In three steps of four, b becomes a short run of 1..12 characters after a, clamped to the
    // text end. If b lands on an LF it moves past it, so the pair goes whole. Example: a=2 in
    // "ab\r\ncd" with pick 0 gives b=3, then 4. The pair is returned ordered, so the length b - a
    // is never negative.
    std::pair<int, int> run() {
        int a = position();
        int b = position();
        if (pick(4) > 0) {
            b = std::min<int>(int(m_h.shown.size()), a + 1 + pick(12));
            if (b > 0 && b < m_h.shown.size() && m_h.shown.at(b) == u'\n') {
                ++b;
            }
        }
        return {std::min(a, b), std::max(a, b)};
    }

    // Builds one to three tokens. CR LF is a single token, so inserted line breaks come as whole
    // pairs.
    QString words() {
        static const char* const kTokens[] = {"a", "b", " ", "\r\n", "(", ")", ":", ".", "1", "2"};
        QString s;
        for (int n = 1 + pick(3); n > 0; --n) {
            s += QString::fromLatin1(kTokens[pick(10)]);
        }
        return s;
    }

    QString commentText() {
        // The texts include an empty one, a stray CR before CR LF, and one shaped like a
        // descriptor.
        static const char* const kTexts[] = {"x", "Save the \r\r\nbutton", "", "a\r\nb", "1. (s)"};
        return QString::fromLatin1(kTexts[pick(5)]);
    }

    // Returns the index of a random comment that has a legend number above zero, or -1 when none
    // is listed.
    int commentInLegend() {
        std::vector<int> listed;
        for (size_t i = 0; i < m_h.comments.comments.size(); ++i) {
            if (m_h.comments.comments[i].legendNumber > 0) {
                listed.push_back(int(i));
            }
        }
        return listed.empty() ? -1 : listed[pick(int(listed.size()))];
    }

    // Drops the entry from both the model and the harness's list, so legendConsistent compares
    // matching sets.
    void deleteComment() {
        const int c = commentInLegend();
        if (c >= 0) {
            m_h.model.removeLegendEntry(m_h.comments.comments[c].legendNumber);
            m_h.comments.comments.erase(m_h.comments.comments.begin() + c);
        }
    }

    void editComment() {
        const int c = commentInLegend();
        if (c >= 0) {
            auto& comment = m_h.comments.comments[c];
            comment.text = commentText();
            m_h.model.replaceLegendText(comment.legendNumber, comment.text);
        }
    }

    // The old caption comes from the current list and may be shared by several tabs after earlier
    // renames. The new one may equal it or be empty. Harness captions are renamed before the model
    // is told.
    void renameTab() {
        static const char* const kCaptions[] = {"s", "(s", "s.", ".s", "screen01", ""};
        const QString from = m_h.comments.captions[pick(int(m_h.comments.captions.size()))];
        const QString to = QString::fromLatin1(kCaptions[pick(6)]);
        for (QString& caption : m_h.comments.captions) {
            if (caption == from) {
                caption = to;  // entries of every tab with that caption follow
            }
        }
        m_h.model.ChangeCmntFilename(from, to);
    }

    LegendHarness& m_h;
    std::mt19937& m_random;
};

}  // namespace

// Whatever the user does to the text and the comments, the bookkeeping stays true to the text.
TEST(LegendModel, InvariantsHoldUnderRandomEdits) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        SilentPrompts prompts(
            [&](const Prompts::Message& m) { return m.buttons.at(random() % m.buttons.size()); });
        LegendHarness h;
        h.tab(QStringLiteral("s"));
        h.tab(QStringLiteral("(s"));
        h.tab(QStringLiteral(".s"));
        RandomEditor editor(h, random);
        for (int i = 0; i < 250; ++i) {
            const QString before = h.shown;
            // Built with QString: GCC 12 at -O3 reports a false -Wrestrict on the std::string
            // concatenation this once was.
            QString entries;
            // Records each entry as " descriptorStart/textStart+length", numbered from 1, for the
            // failure message.
            for (int k = 1; k <= h.model.LegendCount(); ++k) {
                entries += QStringLiteral(" %1/%2+%3")
                               .arg(h.model.DescStart(k))
                               .arg(h.model.TextStart(k))
                               .arg(h.model.TextLen(k));
            }
            editor.last = QStringLiteral("other");
            editor.step();
            ASSERT_TRUE(legendConsistent(h))
                << "after step " << i << " from " << ::testing::PrintToString(before)
                << entries.toStdString() << " by " << ::testing::PrintToString(editor.last);
        }
    }
}
