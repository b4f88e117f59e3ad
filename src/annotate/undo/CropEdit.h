#pragma once

#include <QImage>
#include <QPoint>
#include <vector>

#include "annotate/undo/CommentLook.h"
#include "annotate/undo/TabEdit.h"

// Crop and Undo crop: the tab's clean picture was replaced and its comments shifted with it.
// The edit keeps the pictures of the state the tab is not in (the clean one and the shown one,
// in memory only), so going back and forth swaps pictures instead of copying or drawing them:
// instant even on a 4K picture.
class CropEdit : public TabEdit {
  public:
    // The state before: its clean and shown pictures, its crop offset. The comments moved by
    // `shift` from there to now.
    struct Before {
        QImage clean;
        QImage shown;
        QPoint cropOffset;
        QPoint shift;
    };

    CropEdit(TImageTab& tab, const QString& text, Before before);

  protected:
    void takeBack() override { swap(-m_shift); }
    void makeAgain() override { swap(m_shift); }

  private:
    void swap(QPoint shift);

    QImage m_clean;
    QImage m_shown;
    QPoint m_cropOffset;
    QPoint m_shift;
    std::vector<CommentLook> m_shownLooks;
};
