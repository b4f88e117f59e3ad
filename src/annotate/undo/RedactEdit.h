#pragma once

#include <QImage>
#include <QRect>

#include "annotate/undo/TabEdit.h"

// A redaction burned into the clean picture and into the picture from before any crop. The
// edit keeps what the covered areas held before and after, in memory only: taking it back puts
// the old pixels in place, making it again covers them anew.
class RedactEdit : public TabEdit {
  public:
    // One covered area of one picture, and its pixels.
    struct Patch {
        QRect area;
        QImage pixels;
    };
    struct Patches {
        Patch clean;
        Patch uncropped;
    };

    // The tab's pictures already hold `after`.
    RedactEdit(TImageTab& tab, Patches before, Patches after);

    // The pixels `picture` holds over `area`.
    static Patch take(const QImage& picture, const QRect& area);

  protected:
    void takeBack() override { show(m_before); }
    void makeAgain() override { show(m_after); }

  private:
    void show(const Patches& patches);

    Patches m_before;
    Patches m_after;
};
