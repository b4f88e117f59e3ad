#pragma once

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <vector>

#include "compose/LegendComments.h"
#include "compose/LegendModel.h"

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    QString shown = s;
    shown.replace(QStringLiteral("\r"), QStringLiteral("\\r"))
        .replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    *os << '"' << shown.toStdString() << '"';
}

// Comments on tabs, as plain records, for driving the legend without windows.
class FakeComments : public LegendComments {
  public:
    struct Comment {
        int tab = 0;
        QString text;
        int legendNumber = 0;
    };

    std::vector<QString> captions;
    std::vector<Comment> comments;
    std::vector<int> redraws;  // per tab

    void setEntryText(int number, const QString& text) override;
    void dropNumbers(int first, int count) override;
    void raiseNumbers(int first) override;
    void clearNumbers() override;
};

// A legend model with its comments and a stand-in for the text field that only changes
// through the model's rewrites and the user's edits.
struct LegendHarness {
    LegendHarness();

    int tab(const QString& caption);
    // Puts a comment on a tab and gives it a legend entry, as drawing it does.
    int addComment(int tab, const QString& text);
    int addToLegend(int comment);
    // The user changes the field: `remove` characters at `at` (from 0) replaced by `insert`.
    void edit(int at, int remove, const QString& insert);
    void type(const QString& text) { edit(int(shown.size()), 0, text); }

    FakeComments comments;
    LegendModel model;
    QString shown;  // what the text field shows
};

// The invariants of the legend: positions, the descriptors the text holds at them, their
// numbers in order, exactly one comment per entry, and the field showing the model's text.
// Comments are given as the caption of their tab and their legend number.
::testing::AssertionResult legendConsistent(const LegendModel& model, const QString& shown,
                                            const std::vector<std::pair<QString, int>>& comments);
::testing::AssertionResult legendConsistent(const LegendHarness& h);

// An expected legend: free text and entries in text order.
class ExpectedText {
  public:
    ExpectedText& free(const QString& text);
    ExpectedText& entry(const QString& caption, const QString& text);

    QString text;
    struct Entry {
        int descStart;
        int textStart;
        int textLen;
    };
    std::vector<Entry> entries;
};

::testing::AssertionResult legendIs(const LegendModel& model, const ExpectedText& expected);
