/*
 * Drives a LegendModel without windows. FakeComments holds comments as plain records of tab, text
 * and number, and applies the model's callbacks to them. LegendHarness keeps a string standing for
 * the text field: model rewrites reach it through the sink, user edits change it directly, and
 * both are reported back with takeText, so the model sees every change the real field would
 * report. legendConsistent checks the result against the legend's invariants, and legendIs checks
 * it against an ExpectedText built entry by entry.
 */
#include "LegendHarness.h"

namespace {

// The descriptor as the mail shows it: "\r\n2. (screen01) : " for entry 2 on screen01. Built
// here from its written form so that the model's own builder is checked, not trusted.
QString expectedDescriptor(int k, const QString& caption) {
    return QStringLiteral("\r\n") + QString::number(k) + QStringLiteral(". (") + caption +
           QStringLiteral(") : ");
}

}  // namespace

// Sets the text of every comment holding that number and counts one redraw for its tab.
void FakeComments::setEntryText(int number, const QString& text) {
    for (Comment& c : comments) {
        if (c.legendNumber == number) {
            c.text = text;
            ++redraws[c.tab];
        }
    }
}

// Numbers in [first, first + count) lose their entry and later ones move down by count: first 3,
// count 1 turns 3 into 0 and 10 into 9, while numbers below first stay.
void FakeComments::dropNumbers(int first, int count) {
    for (Comment& c : comments) {
        if (c.legendNumber >= first && c.legendNumber < first + count) {
            c.legendNumber = 0;
        } else if (c.legendNumber >= first + count) {
            c.legendNumber -= count;
        }
    }
}

// Makes room for a new entry at first by moving it and every later number up by one.
void FakeComments::raiseNumbers(int first) {
    for (Comment& c : comments) {
        if (c.legendNumber >= first) {
            ++c.legendNumber;
        }
    }
}

void FakeComments::clearNumbers() {
    for (Comment& c : comments) {
        c.legendNumber = 0;
    }
}

LegendHarness::LegendHarness() : model(&comments) {
    model.setRewriteSink([this](const LegendModel::Rewrite& r) {
        // Rewrite positions count from 1 and QString::replace counts from 0, hence the -1.
        shown.replace(r.position - 1, r.removed, r.inserted);
        model.takeText(shown);  // the field reports every change, guarded ones too
    });
}

int LegendHarness::tab(const QString& caption) {
    comments.captions.push_back(caption);
    comments.redraws.push_back(0);
    // A tab is its index into captions and redraws, which grow together.
    return int(comments.captions.size()) - 1;
}

int LegendHarness::addComment(int tab, const QString& text) {
    // A new comment starts with number 0, no entry, and gets one as drawing would.
    comments.comments.push_back({tab, text, 0});
    const int index = int(comments.comments.size()) - 1;
    addToLegend(index);
    return index;
}

int LegendHarness::addToLegend(int comment) {
    FakeComments::Comment& c = comments.comments[comment];
    // A comment already in the legend passes its own number; a positive result is stored, and
    // anything else (a refusal) leaves the number as it was.
    const int number = model.AddCmntToMemo(c.legendNumber, c.text, comments.captions[c.tab]);
    if (number > 0) {
        c.legendNumber = number;
    }
    return number;
}

void LegendHarness::edit(int at, int remove, const QString& insert) {
    // Here at counts from 0, unlike the model's positions.
    shown.replace(at, remove, insert);
    model.takeText(shown);
}

::testing::AssertionResult legendConsistent(const LegendHarness& h) {
    std::vector<std::pair<QString, int>> comments;
    for (const FakeComments::Comment& c : h.comments.comments) {
        comments.push_back({h.comments.captions[c.tab], c.legendNumber});
    }
    return legendConsistent(h.model, h.shown, comments);
}

::testing::AssertionResult legendConsistent(const LegendModel& m, const QString& shown,
                                            const std::vector<std::pair<QString, int>>& comments) {
    // Model positions count from 1: DescStart(k) is where the descriptor's "\r\n" starts and
    // TextStart(k) is the first character after ") : ", so t.mid(pos - 1, ...) reads from there.
    const QString& t = m.PrevMemoText();
    if (t != shown) {
        return ::testing::AssertionFailure()
               << "field shows " << shown.toStdString() << "\nmodel holds " << t.toStdString();
    }
    if (m.MemoGuard()) {
        return ::testing::AssertionFailure() << "MemoGuard left set";
    }
    // Example: "Hello" followed by entry 1 of screen01 gives DescStart 6; the 18-character
    // descriptor "\r\n1. (screen01) : " puts TextStart at 24, and t.mid(19, 4) is its ") : ".
    for (int k = 1; k <= m.LegendCount(); ++k) {
        const QString head = QStringLiteral("\r\n%1. (").arg(k);
        // Each entry's text must end before the next descriptor; the last one's end may be at most
        // one past the text's size.
        const bool ordered =
            m.DescStart(k) < m.TextStart(k) && m.TextLen(k) >= 0 &&
            (k == m.LegendCount() ? m.TextStart(k) + m.TextLen(k) <= t.size() + 1
                                  : m.TextStart(k) + m.TextLen(k) <= m.DescStart(k + 1));
        if (!ordered || t.mid(m.DescStart(k) - 1, head.size()) != head ||
            t.mid(m.TextStart(k) - 5, 4) != QStringLiteral(") : ")) {
            return ::testing::AssertionFailure()
                   << "entry " << k << " at " << m.DescStart(k) << "/" << m.TextStart(k) << "+"
                   << m.TextLen(k) << " in " << t.toStdString();
        }
        // Exactly one comment must carry number k, and its caption must give the descriptor found
        // there.
        int owners = 0;
        for (const auto& [caption, number] : comments) {
            if (number == k) {
                ++owners;
                const QString descriptor = expectedDescriptor(k, caption);
                if (m.TextStart(k) != m.DescStart(k) + descriptor.size() ||
                    t.mid(m.DescStart(k) - 1, descriptor.size()) != descriptor) {
                    return ::testing::AssertionFailure() << "descriptor of entry " << k;
                }
            }
        }
        if (owners != 1) {
            return ::testing::AssertionFailure() << owners << " comments numbered " << k;
        }
    }
    // No comment may hold a number beyond the legend; 0 means no entry.
    for (const auto& c : comments) {
        if (c.second < 0 || c.second > m.LegendCount()) {
            return ::testing::AssertionFailure() << "comment numbered " << c.second;
        }
    }
    return ::testing::AssertionSuccess();
}

ExpectedText& ExpectedText::free(const QString& more) {
    text += more;
    return *this;
}

ExpectedText& ExpectedText::entry(const QString& caption, const QString& more) {
    // Entries are numbered in the order they are added, which is also their order in the text.
    const int k = int(entries.size()) + 1;
    const QString descriptor = expectedDescriptor(k, caption);
    // The 1-based position of the descriptor's "\r\n", right after the text so far.
    const int descStart = int(text.size()) + 1;
    entries.push_back({descStart, descStart + int(descriptor.size()), int(more.size())});
    text += descriptor + more;
    return *this;
}

::testing::AssertionResult legendIs(const LegendModel& m, const ExpectedText& expected) {
    if (m.PrevMemoText() != expected.text) {
        return ::testing::AssertionFailure() << "text\n  " << m.PrevMemoText().toStdString()
                                             << "\nexpected\n  " << expected.text.toStdString();
    }
    if (m.LegendCount() != int(expected.entries.size())) {
        return ::testing::AssertionFailure()
               << m.LegendCount() << " entries, expected " << expected.entries.size();
    }
    // Positions must match exactly, not merely be consistent.
    for (int k = 1; k <= m.LegendCount(); ++k) {
        const ExpectedText::Entry& e = expected.entries[k - 1];
        if (m.DescStart(k) != e.descStart || m.TextStart(k) != e.textStart ||
            m.TextLen(k) != e.textLen) {
            return ::testing::AssertionFailure()
                   << "entry " << k << " is " << m.DescStart(k) << "/" << m.TextStart(k) << "+"
                   << m.TextLen(k) << ", expected " << e.descStart << "/" << e.textStart << "+"
                   << e.textLen;
        }
    }
    return ::testing::AssertionSuccess();
}
