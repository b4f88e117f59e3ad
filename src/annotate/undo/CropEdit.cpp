#include "annotate/undo/CropEdit.h"

#include "annotate/TComment.h"
#include "annotate/TImageTab.h"

CropEdit::CropEdit(TImageTab& tab, const QString& text, Before before)
    : TabEdit(tab, text, Counts::NotAsChange),
      m_clean(std::move(before.clean)),
      m_shown(std::move(before.shown)),
      m_cropOffset(before.cropOffset),
      m_shift(before.shift) {
    // The looks the kept picture shows: those of now, before the shift.
    m_shownLooks = CommentLook::ofAll(tab);
    for (CommentLook& look : m_shownLooks) {
        look.tip -= m_shift;
        look.text -= m_shift;
    }
}

void CropEdit::swap(QPoint shift) {
    TImageTab& tab = Tab();
    std::vector<CommentLook> leaving = CommentLook::ofAll(tab);
    const QPoint offset = tab.cropOffset();
    std::swap(tab.CleanImage, m_clean);
    std::swap(tab.Image, m_shown);
    tab.setCropOffset(m_cropOffset);
    m_cropOffset = offset;
    tab.shiftComments(shift);
    // The kept picture is right while the comments look as they did when it was put aside; a
    // legend edit meanwhile may have changed a text.
    const bool right =
        CommentLook::ofAll(tab) == m_shownLooks && tab.Image.size() == tab.CleanImage.size();
    m_shownLooks = std::move(leaving);
    if (right) {
        tab.updateView();
    } else {
        tab.Redraw();
    }
}
