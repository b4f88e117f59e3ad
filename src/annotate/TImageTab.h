#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include "annotate/TComment.h"

class ImageView;
class QScrollArea;
class QWidget;

// One image page: the picture shown and drawn on, a clean copy without comments, the
// picture from before any crop, the comments, and the document the page belongs to.
// Without a page it is a plain model (documents are read and written that way in tests).
class TImageTab {
  public:
    // With a page, fills it with a scroll area holding the picture at 1:1.
    explicit TImageTab(QWidget* sheet = nullptr);
    // Removes the reserved file BitmapFileName. The page's widgets go with the page.
    ~TImageTab();
    TImageTab(const TImageTab&) = delete;
    TImageTab& operator=(const TImageTab&) = delete;

    // Image becomes a copy of CleanImage with every comment drawn on it, arrow then text.
    void Redraw();
    // Tells the view the picture changed in the area (all of it when empty), taking a new
    // picture size into account.
    void UpdateView(const QRect& area = QRect());

    bool Modified = false;
    TCommentList Comments;     // owned, in creation order
    QWidget* Sheet = nullptr;  // the page, not owned
    QImage Image;
    QImage CleanImage;
    QImage UncroppedImage;
    QScrollArea* ScrollBox = nullptr;  // child of Sheet
    ImageView* View = nullptr;         // shows Image, child of ScrollBox
    QString BitmapFileName;            // reserved temporary name; Zip All names its JPEG after it
    QString FileName;                  // full path of the tab's document
};
