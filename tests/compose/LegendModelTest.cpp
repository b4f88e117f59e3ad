/*
 * A table of edits on the legend model, run through LegendHarness. Each case sets up free text and
 * comments, applies steps that edit the field or call the model, and answers the prompts those
 * steps raise. It then compares the text, entry positions, comment texts and numbers, and the
 * questions asked with the expected ones. Step builders place each edit by finding an anchor
 * string in what the field shows, so a case reads as a selection relative to visible text.
 * TableOfEdits checks the invariants after setup and after every step, and checks that each step
 * used every scripted answer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "LegendHarness.h"
#include "common/ScriptedPrompts.h"

namespace {

using Button = Prompts::Button;

const QString kDescriptorWarning =
    QStringLiteral("You cannot insert text in the comment descriptor!");

// The question the cases expect before an edit that would remove n entries.
QString removeQuestion(int n) {
    return QStringLiteral("You will remove %1 comment(s) from the text area\r\nContinue?").arg(n);
}

// One user action, plus the buttons that answer the prompts it raises; the buttons are queued
// before the action runs.
struct Step {
    std::function<void(LegendHarness&)> act;
    std::vector<Button> answers;
};

// name labels failures through SCOPED_TRACE; comments follows the order the comments were created;
// asked is the prompt texts in the order shown.
struct Case {
    const char* name;
    std::function<void(LegendHarness&)> setup;
    std::vector<Step> steps;
    ExpectedText expected;
    std::vector<std::pair<QString, int>> comments;  // text and legend number of each comment
    QStringList asked;
};

// The 0-based index of the first match; a missing anchor fails the test and yields -1.
int find(const LegendHarness& h, const QString& anchor) {
    const int at = int(h.shown.indexOf(anchor));
    EXPECT_GE(at, 0) << "no " << anchor.toStdString() << " in " << h.shown.toStdString();
    return at;
}

// The user selects `remove` characters `offset` characters after `anchor` and types `insert`.
Step at(const QString& anchor, int offset, int remove, const QString& insert,
        std::vector<Button> answers = {}) {
    // Captures by copy, since the step runs after this function has returned.
    return {[=](LegendHarness& h) { h.edit(find(h, anchor) + offset, remove, insert); },
            std::move(answers)};
}

// The user selects from one place to another and types `insert` (empty: Delete).
Step range(const QString& from, int fromOffset, const QString& to, int toOffset,
           const QString& insert, std::vector<Button> answers = {}) {
    return {[=](LegendHarness& h) {
                const int a = find(h, from) + fromOffset;
                // The length is the distance between the two positions, so `to` must lie at or
                // after `from`.
                h.edit(a, find(h, to) + toOffset - a, insert);
            },
            std::move(answers)};
}

Step typeAtEnd(const QString& text) {
    return {[=](LegendHarness& h) { h.type(text); }, {}};
}

// Selects the whole text and types insert over it.
Step all(const QString& insert, std::vector<Button> answers) {
    return {[=](LegendHarness& h) { h.edit(0, int(h.shown.size()), insert); }, std::move(answers)};
}

Step op(std::function<void(LegendHarness&)> act) {
    return {std::move(act), {}};
}

// Leaves "Hello" as free text, followed by three entries of screen01 numbered 1 to 3.
void threeEntries(LegendHarness& h) {
    h.type(QStringLiteral("Hello"));
    const int t = h.tab(QStringLiteral("screen01"));
    h.addComment(t, QStringLiteral("Save button"));
    h.addComment(t, QStringLiteral("Cancel"));
    h.addComment(t, QStringLiteral("Title bar"));
}

void fourEntries(LegendHarness& h) {
    threeEntries(h);
    h.addComment(h.tab(QStringLiteral("screen02")), QStringLiteral("Menu"));
}

// Eleven entries make the numbers reach two digits, so removing entry 3 must shorten "10." to
// "9.".
void elevenEntries(LegendHarness& h) {
    h.type(QStringLiteral("Hi"));
    const int t = h.tab(QStringLiteral("screen01"));
    for (int i = 1; i <= 11; ++i) {
        h.addComment(t, QStringLiteral("c%1").arg(i));
    }
}

ExpectedText hello() {
    return ExpectedText().free(QStringLiteral("Hello"));
}

// The expected legend of threeEntries; the second and third texts can be swapped for cases that
// edit them.
ExpectedText three(const QString& second = QStringLiteral("Cancel"),
                   const QString& third = QStringLiteral("Title bar")) {
    return hello()
        .entry(QStringLiteral("screen01"), QStringLiteral("Save button"))
        .entry(QStringLiteral("screen01"), second)
        .entry(QStringLiteral("screen01"), third);
}

ExpectedText four() {
    return three().entry(QStringLiteral("screen02"), QStringLiteral("Menu"));
}

using Comments = std::vector<std::pair<QString, int>>;

// Texts and numbers of the comments when no entry has changed.
const Comments kThree = {{"Save button", 1}, {"Cancel", 2}, {"Title bar", 3}};
const Comments kFour = {{"Save button", 1}, {"Cancel", 2}, {"Title bar", 3}, {"Menu", 4}};

// The expected legend after removing entry 3 of elevenEntries: the other ten in order, numbered 1
// to 10.
ExpectedText elevenWithout3() {
    ExpectedText e = ExpectedText().free(QStringLiteral("Hi"));
    for (int i = 1; i <= 11; ++i) {
        if (i != 3) {
            e.entry(QStringLiteral("screen01"), QStringLiteral("c%1").arg(i));
        }
    }
    return e;
}

Comments elevenCommentsWithout3() {
    Comments c;
    for (int i = 1; i <= 11; ++i) {
        // Comments 1 and 2 keep their numbers, comment 3 loses its entry and each later one moves
        // down by one, so c10 becomes 9.
        c.push_back({QStringLiteral("c%1").arg(i), i < 3 ? i : (i == 3 ? 0 : i - 1)});
    }
    return c;
}

std::vector<Case> cases() {
    const QString S = QStringLiteral("screen01");
    // Offsets count characters from the start of the anchor: at("Cancel", 6, 0, ...) types right
    // after "Cancel", and at("\r\n2. (", 2, ...) types after the line break, before "2.". A
    // refused edit leaves the text as it was and asks kDescriptorWarning. An edit reaching into a
    // descriptor asks removeQuestion: Yes removes those entries with their texts, so only "CanZ"
    // is left of a run through "Title bar", while No restores the text.
    return {
        {"typing after the last entry lengthens its comment",
         threeEntries,
         {typeAtEnd("s")},
         three("Cancel", "Title bars"),
         {{"Save button", 1}, {"Cancel", 2}, {"Title bars", 3}},
         {}},
        {"Enter after the last entry and the line after it belong to no entry",
         threeEntries,
         {typeAtEnd("\r\n"), typeAtEnd("Regards")},
         three().free("\r\nRegards"),
         kThree,
         {}},
        {"Backspace over that Enter changes no entry",
         threeEntries,
         {typeAtEnd("\r\n"), at("Title bar\r\n", 9, 2, "")},
         three(),
         kThree,
         {}},
        {"typing above the first entry shifts every entry",
         threeEntries,
         {at("Hello", 0, 0, "X")},
         ExpectedText()
             .free("XHello")
             .entry(S, "Save button")
             .entry(S, "Cancel")
             .entry(S, "Title bar"),
         kThree,
         {}},
        {"Enter just before a descriptor counts as before its entry",
         threeEntries,
         {at("Hello", 5, 0, "\r\n")},
         ExpectedText()
             .free("Hello\r\n")
             .entry(S, "Save button")
             .entry(S, "Cancel")
             .entry(S, "Title bar"),
         kThree,
         {}},
        {"typing at the start of a descriptor line is refused",
         threeEntries,
         {at("\r\n2. (", 2, 0, "X", {Button::Ok})},
         three(),
         kThree,
         {kDescriptorWarning}},
        {"typing inside a descriptor is refused",
         threeEntries,
         {at("2. (screen01", 4, 0, "X", {Button::Ok})},
         three(),
         kThree,
         {kDescriptorWarning}},
        {"replacing a descriptor character is refused",
         threeEntries,
         {at("2. (screen01", 5, 1, "S", {Button::Ok})},
         three(),
         kThree,
         {kDescriptorWarning}},
        {"typing over part of a descriptor is refused",
         threeEntries,
         {at("2. (screen01", 4, 8, "x", {Button::Ok})},
         three(),
         kThree,
         {kDescriptorWarning}},
        {"typing at the end of an entry before the next one lengthens it",
         threeEntries,
         {at("Cancel", 6, 0, "s")},
         three("Cancels"),
         {{"Save button", 1}, {"Cancels", 2}, {"Title bar", 3}},
         {}},
        {"Enter at the end of an entry and the line after it belong to no entry",
         threeEntries,
         {at("Cancel", 6, 0, "\r\n"), at("Cancel\r\n", 8, 0, "PS")},
         hello().entry(S, "Save button").entry(S, "Cancel").free("\r\nPS").entry(S, "Title bar"),
         kThree,
         {}},
        {"deleting a character inside an entry shortens it",
         threeEntries,
         {at("Cancel", 1, 1, "")},
         three("Cncel"),
         {{"Save button", 1}, {"Cncel", 2}, {"Title bar", 3}},
         {}},
        {"typing over a word of an entry replaces it",
         threeEntries,
         {at("Cancel", 0, 6, "Close")},
         three("Close"),
         {{"Save button", 1}, {"Close", 2}, {"Title bar", 3}},
         {}},
        {"deleting from entry 2 into entry 3's descriptor, Yes",
         fourEntries,
         {range("Cancel", 3, "3. (screen01", 6, "", {Button::Yes})},
         hello().entry(S, "Save button").entry(S, "Can").entry("screen02", "Menu"),
         {{"Save button", 1}, {"Can", 2}, {"Title bar", 0}, {"Menu", 3}},
         {removeQuestion(1)}},
        {"deleting from entry 2 into entry 3's descriptor, No",
         fourEntries,
         {range("Cancel", 3, "3. (screen01", 6, "", {Button::No})},
         four(),
         kFour,
         {removeQuestion(1)}},
        {"deleting the whole text with three entries, Yes",
         threeEntries,
         {all("", {Button::Yes})},
         ExpectedText(),
         {{"Save button", 0}, {"Cancel", 0}, {"Title bar", 0}},
         {removeQuestion(3)}},
        {"deleting the whole text with three entries, No",
         threeEntries,
         {all("", {Button::No})},
         three(),
         kThree,
         {removeQuestion(3)}},
        {"Backspace at the start of a descriptor line removes that entry",
         threeEntries,
         {at("\r\n2. (", 0, 2, "", {Button::Yes})},
         hello().entry(S, "Save button").entry(S, "Title bar"),
         {{"Save button", 1}, {"Cancel", 0}, {"Title bar", 2}},
         {removeQuestion(1)}},
        {"deleting a blank line above an entry keeps the entry",
         [](LegendHarness& h) {
             // The Enter typed between the two entries is free text after "Save button"; the case
             // deletes it and both entries stay.
             h.type("Hello");
             const int t = h.tab("screen01");
             h.addComment(t, "Save button");
             h.type("\r\n");
             h.addComment(t, "Cancel");
         },
         {at("Save button", 11, 2, "")},
         hello().entry(S, "Save button").entry(S, "Cancel"),
         {{"Save button", 1}, {"Cancel", 2}},
         {}},
        {"typing over a run into the next entry's text keeps what was typed",
         fourEntries,
         {range("Cancel", 3, "Title bar", 5, "Z", {Button::Yes})},
         hello().entry(S, "Save button").entry(S, "CanZ").entry("screen02", "Menu"),
         {{"Save button", 1}, {"CanZ", 2}, {"Title bar", 0}, {"Menu", 3}},
         {removeQuestion(1)}},
        {"pasting over the whole text empties the legend",
         threeEntries,
         {all("Hi there", {Button::Yes})},
         ExpectedText().free("Hi there"),
         {{"Save button", 0}, {"Cancel", 0}, {"Title bar", 0}},
         {removeQuestion(3)}},
        {"removing entry 3 of 11 takes entry 10 to 9",
         elevenEntries,
         {range("\r\n3. (", 0, ") : c3", 6, "", {Button::Yes})},
         elevenWithout3(),
         elevenCommentsWithout3(),
         {removeQuestion(1)}},
        {"deleting the second of three comments renumbers the third",
         threeEntries,
         {op([](LegendHarness& h) { h.model.removeLegendEntry(2); })},
         hello().entry(S, "Save button").entry(S, "Title bar"),
         {{"Save button", 1}, {"Cancel", 0}, {"Title bar", 2}},
         {}},
        {"editing a comment puts its new text on one line",
         threeEntries,
         {op([](LegendHarness& h) {
             // "\r\r\n" is a wrapped comment's soft break; the legend shows it dropped while the
             // comment keeps it.
             h.comments.comments[1].text = "Close the \r\r\nwindow";
             h.model.replaceLegendText(2, h.comments.comments[1].text);
         })},
         three("Close the window"),
         {{"Save button", 1}, {"Close the \r\r\nwindow", 2}, {"Title bar", 3}},
         {}},
        {"renaming a tab rewrites its descriptors only",
         fourEntries,
         {op([](LegendHarness& h) {
             // The fake comments are renamed first, so the check after the step expects the new
             // descriptors.
             h.comments.captions[0] = "report";
             h.model.ChangeCmntFilename("screen01", "report");
         })},
         hello()
             .entry("report", "Save button")
             .entry("report", "Cancel")
             .entry("report", "Title bar")
             .entry("screen02", "Menu"),
         kFour,
         {}},
        {"renaming a tab leaves a caption that merely ends like it",
         [](LegendHarness& h) {
             // Entry 1's descriptor text "(b) : " is also how entry 2's "((b) : " ends, so
             // renaming "(b" must leave entry 1 alone.
             h.addComment(h.tab("b"), "x");
             h.addComment(h.tab("(b"), "y");
         },
         {op([](LegendHarness& h) {
             h.comments.captions[1] = "z";
             h.model.ChangeCmntFilename("(b", "z");
         })},
         ExpectedText().entry("b", "x").entry("z", "y"),
         {{"x", 1}, {"y", 2}},
         {}},
        {"renumbering keeps a caption that starts with a dot",
         [](LegendHarness& h) {
             // The caption's dot follows "(" just after the number's own dot; renumbering "2." to
             // "1." must keep it.
             const int t = h.tab(".x");
             h.addComment(t, "a");
             h.addComment(t, "b");
         },
         {op([](LegendHarness& h) { h.model.removeLegendEntry(1); })},
         ExpectedText().entry(".x", "b"),
         {{"a", 0}, {"b", 1}},
         {}},
        {"a wrapped comment text goes on one line",
         [](LegendHarness& h) {
             // A lone "\n" is shown as "\r\n" and "\r\r\n" is removed, while the comments keep
             // their texts.
             const int t = h.tab("screen01");
             h.addComment(t, "Save the \r\r\nbutton");
             h.addComment(t, "one\ntwo");
         },
         {},
         ExpectedText().entry(S, "Save the button").entry(S, "one\r\ntwo"),
         {{"Save the \r\r\nbutton", 1}, {"one\ntwo", 2}},
         {}},
        {"adding a comment that is in the legend changes nothing",
         threeEntries,
         {op([](LegendHarness& h) { EXPECT_EQ(h.addToLegend(1), 2); })},
         three(),
         kThree,
         {}},
        {"New empties the text and the legend",
         threeEntries,
         {op([](LegendHarness& h) { h.model.Clear(); })},
         ExpectedText(),
         {{"Save button", 0}, {"Cancel", 0}, {"Title bar", 0}},
         {}},
    };
}

}  // namespace

// A descriptor is "\r\n", the number, ". (", the caption and ") : ", also for two-digit numbers
// and captions with spaces.
TEST(LegendModel, DescriptorReadsAsInTheExample) {
    EXPECT_EQ(LegendModel::Descriptor(2, QStringLiteral("screen01")),
              QStringLiteral("\r\n2. (screen01) : "));
    EXPECT_EQ(LegendModel::Descriptor(10, QStringLiteral("a b")),
              QStringLiteral("\r\n10. (a b) : "));
}

TEST(LegendModel, TableOfEdits) {
    // Every case gets a fresh harness and fresh prompts, so no state carries over between cases.
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        LegendHarness h;
        c.setup(h);
        ASSERT_TRUE(legendConsistent(h));
        ScriptedPrompts prompts;
        for (const Step& step : c.steps) {
            // Answers are queued before the step and must all be taken by it.
            for (Button b : step.answers) {
                prompts.answer(b);
            }
            step.act(h);
            EXPECT_TRUE(prompts.allAnswersUsed());
            // ASSERT stops the case at the first broken invariant, since later steps would look
            // for anchors in a broken text.
            ASSERT_TRUE(legendConsistent(h));
        }
        // Beyond the invariants, the exact text and positions must equal the expected legend.
        EXPECT_TRUE(legendIs(h.model, c.expected));
        ASSERT_EQ(h.comments.comments.size(), c.comments.size());
        for (size_t i = 0; i < c.comments.size(); ++i) {
            EXPECT_EQ(h.comments.comments[i].text, c.comments[i].first) << "comment " << i;
            EXPECT_EQ(h.comments.comments[i].legendNumber, c.comments[i].second) << "comment " << i;
        }
        // For cases that expect no prompt, this requires the list to be empty.
        EXPECT_EQ(prompts.askedTexts(), c.asked);
    }
}
