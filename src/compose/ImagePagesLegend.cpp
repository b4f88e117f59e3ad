/*
 * Carries the legend model's number and text changes to the comments of every tab the pages hold.
 * Both the comments on the pictures and those held by each tab's history are updated, so a comment
 * that comes back later has the right number and text. Only setEntryText redraws, because only
 * text shows on the pictures.
 */
#include "compose/ImagePagesLegend.h"

#include "annotate/TComment.h"
#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"

namespace {

// Every comment of the tab, shown or kept by its history.
template <typename Visit>
void EachComment(TImageTab& tab, Visit visit) {
    for (const auto& c : tab.Comments) {
        visit(*c);
    }
    for (TComment* c : tab.History.heldComments()) {
        visit(*c);
    }
}

}  // namespace

void ImagePagesLegend::setEntryText(int number, const QString& text) {
    for (const auto& tab : m_pages.tabs()) {
        // Only comments on the picture lead to a redraw; held comments are updated without one.
        bool changed = false;
        for (const auto& c : tab->Comments) {
            if (c->LegendNumber == number) {
                // Tip, text position and style are passed back unchanged; only the text is new.
                c->Init(QPoint(c->TipX, c->TipY), QPoint(c->TextX, c->TextY), text, c->Style);
                changed = true;
            }
        }
        for (TComment* c : tab->History.heldComments()) {
            if (c->LegendNumber == number) {
                c->Init(QPoint(c->TipX, c->TipY), QPoint(c->TextX, c->TextY), text, c->Style);
            }
        }
        if (changed) {
            tab->Redraw();
        }
    }
}

// Numbers are not drawn on the pictures, so the tabs need no redraw here.
void ImagePagesLegend::dropNumbers(int first, int count) {
    for (const auto& tab : m_pages.tabs()) {
        EachComment(*tab, [first, count](TComment& c) {
            // With first 3 and count 2, numbers 3 and 4 become 0, 5 becomes 3 and 6 becomes 4,
            // while 1 and 2 stay.
            if (c.LegendNumber >= first && c.LegendNumber < first + count) {
                c.LegendNumber = 0;
            } else if (c.LegendNumber >= first + count) {
                c.LegendNumber -= count;
            }
        });
    }
}

void ImagePagesLegend::raiseNumbers(int first) {
    for (const auto& tab : m_pages.tabs()) {
        EachComment(*tab, [first](TComment& c) {
            // When first is at least 1, number 0 (outside the legend) stays; with first 3, old 3
            // becomes 4 to make room for the entry put back.
            if (c.LegendNumber >= first) {
                ++c.LegendNumber;
            }
        });
    }
}

void ImagePagesLegend::clearNumbers() {
    for (const auto& tab : m_pages.tabs()) {
        EachComment(*tab, [](TComment& c) { c.LegendNumber = 0; });
    }
}
