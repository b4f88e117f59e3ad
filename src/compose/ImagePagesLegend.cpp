#include "compose/ImagePagesLegend.h"

#include "annotate/TComment.h"
#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"

void ImagePagesLegend::setEntryText(int number, const QString& text) {
    for (const auto& tab : m_pages.Tabs) {
        bool changed = false;
        for (const auto& c : tab->Comments) {
            if (c->LegendNumber == number) {
                c->Init(QPoint(c->TipX, c->TipY), QPoint(c->TextX, c->TextY), text, c->Style);
                changed = true;
            }
        }
        if (changed) {
            tab->Redraw();
        }
    }
}

// Numbers are not drawn on the pictures, so the tabs need no redraw here.
void ImagePagesLegend::dropNumbers(int first, int count) {
    for (const auto& tab : m_pages.Tabs) {
        for (const auto& c : tab->Comments) {
            if (c->LegendNumber >= first && c->LegendNumber < first + count) {
                c->LegendNumber = 0;
            } else if (c->LegendNumber >= first + count) {
                c->LegendNumber -= count;
            }
        }
    }
}

void ImagePagesLegend::clearNumbers() {
    for (const auto& tab : m_pages.Tabs) {
        for (const auto& c : tab->Comments) {
            c->LegendNumber = 0;
        }
    }
}
