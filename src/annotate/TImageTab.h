#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include "annotate/TComment.h"
#include "annotate/undo/TabHistory.h"

class ImageView;
class QScrollArea;
class QWidget;

// One image page: the picture shown and drawn on, a clean copy without comments, the
// picture from before any crop, the comments, the document the page belongs to, and the
// history of its edits.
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
    // The same, put off until the picture is first looked at (ShownImage): a document just
    // read may never be shown or sent, and its copy and painting cost as much as its decoding.
    // Until then Image shares CleanImage's pixels.
    void redrawWhenShown();
    // Image, its comments drawn first if that was put off. Whatever shows, sends or copies the
    // picture takes it from here; only its size may be read from Image directly.
    const QImage& ShownImage();
    // Tells the view the picture changed in the area (all of it when empty), taking a new
    // picture size into account.
    void updateView(const QRect& area = QRect());

    // The comments or the picture changed since the last save: an edit on the history that
    // counts as a change lies between the saved state and now, or the tab was marked.
    bool isModified() const { return m_marked || History.changedSinceSave(); }
    // Marks a change that is no edit of its own (a press and release on a comment, work
    // recovered after a crash); only a save clears it.
    void markModified() { m_marked = true; }
    // The tab was written to its document: its present state is the saved one.
    void markSaved();

    // Where CleanImage lies in UncroppedImage: the sum of the offsets of every crop since that
    // picture was taken. It belongs to that very picture; a new one starts at (0, 0).
    QPoint cropOffset() const;
    void setCropOffset(QPoint offset);
    // Moves every comment, tip and text, by `by`: a crop and its undoing keep them over the
    // same pixels.
    void shiftComments(QPoint by);

    TCommentList Comments;     // owned, in creation order
    QWidget* Sheet = nullptr;  // the page, not owned
    QImage Image;
    QImage CleanImage;
    QImage UncroppedImage;
    QScrollArea* ScrollBox = nullptr;  // child of Sheet
    ImageView* View = nullptr;         // shows Image, child of ScrollBox
    QString BitmapFileName;            // reserved temporary name; Zip All names its JPEG after it
    QString FileName;                  // full path of the tab's document
    // The edits that can be taken back. Declared last, so they go first when the tab goes,
    // while the pictures and comments they refer to are still there.
    TabHistory History;

  private:
    // Image still shares the clean pixels while there are comments to draw on it: nothing
    // else leaves it so, as drawing a comment gives Image pixels of its own.
    bool commentsUnpainted() const;
    void paintComments();

    bool m_marked = false;
    QPoint m_cropOffset;
    qint64 m_cropPicture = 0;  // cache key of the uncropped picture the offset belongs to
};
