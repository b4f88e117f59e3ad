/*
 * Tests SoftBreakText, which reads a QPlainTextEdit's text with its visual line wraps marked. The
 * cases expect typed breaks as "\r\n" and each wrap as "\r\r\n" after the space that ends the
 * wrapped line, while setText drops those soft breaks. The fixture sizes the field for exactly 12
 * monospace characters a line, so each case's wraps fall where its strings show them. One test
 * also checks that the result splits into TComment lines and that SoftBreaks::RemoveSoftBreaks
 * restores the typed text.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include "annotate/SoftBreakText.h"
#include "annotate/TComment.h"
#include "util/SoftBreaks.h"

// Readable failures: the line breaks shown as escapes.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << QString(s).replace('\r', "\\r").replace('\n', "\\n").toStdString() << '"';
}

namespace {

// A field in a fixed-pitch font, exactly wide enough for 12 characters a line.
class SoftBreakTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(12);
        edit.setFont(font);
        edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit.resize(300, 200);
        edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
        // The width the viewport lacks: the frame borders and the always-on vertical scroll bar.
        const int frame = edit.width() - edit.viewport()->width();
        const qreal margin = edit.document()->documentMargin();
        const qreal advance = QFontMetricsF(font).horizontalAdvance(u'x');
        // 12.5 advances leave room for 12 characters but not 13, with half a character spare
        // against rounding; the document margin counts on both sides.
        edit.resize(frame + int(2 * margin + 12.5 * advance), 200);
        // Lets the resize relayout the field before any text is set.
        QApplication::processEvents();
    }

    QString Shown(const QString& typed) {
        edit.setPlainText(typed);
        return SoftBreakText::Text(edit);
    }

    QPlainTextEdit edit;
};

TEST_F(SoftBreakTextTest, WrapsBecomeSoftBreaksAfterTheirSpace) {
    EXPECT_EQ(Shown(QStringLiteral("one two three four five six")),
              QStringLiteral("one two \r\r\nthree four \r\r\nfive six"));
}

TEST_F(SoftBreakTextTest, WhatTheFieldShowsIsWhatTheCommentDraws) {
    const QString typed = QStringLiteral("one two three four five six");
    const QString text = Shown(typed);
    EXPECT_EQ(TComment::TextLines(text),
              (QStringList{QStringLiteral("one two"), QStringLiteral("three four"),
                           QStringLiteral("five six")}));
    EXPECT_EQ(SoftBreaks::RemoveSoftBreaks(text), typed);
}

struct Case {
    const char* name;
    const char16_t* typed;
    const char16_t* reported;
};

class SoftBreakCases : public SoftBreakTextTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SoftBreakCases, ReportsTypedAndWrappedBreaks) {
    EXPECT_EQ(Shown(QString::fromUtf16(GetParam().typed)), QString::fromUtf16(GetParam().reported));
}

// A word longer than a line breaks anywhere, so 26 letters give 12, 12 and 2 with soft breaks and
// no spaces. A Shift+Enter line separator (U+2028) reports as a typed break. Exactly 12 characters
// still fit on one line.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoftBreakCases,
    ::testing::Values(Case{"Empty", u"", u""}, Case{"ShortLine", u"short", u"short"},
                      Case{"Enter", u"ab\ncd\n\nef", u"ab\r\ncd\r\n\r\nef"},
                      Case{"ShiftEnter", u"ab\u2028cd", u"ab\r\ncd"},
                      Case{"LongWordWrapsAnywhere", u"abcdefghijklmnopqrstuvwxyz",
                           u"abcdefghijkl\r\r\nmnopqrstuvwx\r\r\nyz"},
                      Case{"WrapAndEnter", u"one two three\nfour", u"one two \r\r\nthree\r\nfour"},
                      Case{"ExactlyFull", u"abcdefghijkl", u"abcdefghijkl"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoftBreakTextTest, SetTextDropsSoftBreaksSoTheFieldWrapsAnew) {
    SoftBreakText::setText(edit, QStringLiteral("one \r\r\ntwo\r\nthree"));
    // The soft break and its space become a single space, and the typed "\r\n" becomes "\n".
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("one two\nthree"));
    // 200 more pixels fit the whole text on one line.
    edit.resize(edit.width() + 200, 200);
    QApplication::processEvents();
    SoftBreakText::setText(edit, QStringLiteral("one two \r\r\nthree four \r\r\nfive six"));
    EXPECT_EQ(SoftBreakText::Text(edit), QStringLiteral("one two three four five six"))
        << "a wider field wraps nothing";
}

}  // namespace
