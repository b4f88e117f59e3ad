#pragma once

#include <QPoint>
#include <QRect>
#include <Qt>

#include "annotate/undo/CommentLook.h"

class AnnotateCommands;
class AnnotateHost;
class TComment;
class TImageTab;

// The mouse on the current tab's picture, without any window: drawing a comment with a rubber
// line, dragging a comment's text, re-aiming its arrow, moving it whole, and spanning the crop
// selection or an area to redact. Positions are picture pixels relative to the picture's top-left
// corner. After each call cursor() and popupMenu() say what the picture should show.
class AnnotateMouse {
  public:
    enum HitResult { HitNothing = 0, HitArrowHead = 1, HitTextBlock = 2 };
    struct Hit {
        int result = HitNothing;
        int index = -1;
    };
    enum class Menu { Image, Arrow, Text, Crop };
    // What a held press is doing: spanning the rubber line or the crop selection, dragging a
    // comment's text, re-aiming its arrow, or moving it whole.
    enum class Drag { None, Span, Text, Aim, Move };

    AnnotateMouse(AnnotateHost& host, AnnotateCommands& commands);

    void imageMouseDown(Qt::MouseButton button, int x, int y);
    void imageMouseMove(int x, int y);
    void imageMouseUp(Qt::MouseButton button, int x, int y);
    void imageDoubleClick(int x, int y);
    // A double-click on the crop selection's frame, which no press of the picture follows.
    void selectionDoubleClick(int x, int y);
    // The picture's pop-up menu is about to open at (x, y): the comment under the pointer
    // becomes the one the menu's commands act on. False when no menu should open (a drag with
    // the left button is under way).
    bool contextMenu(int x, int y);

    Hit hitTest(int x, int y) const;
    // HitTest; a hit also makes that comment the one the commands act on.
    int hitTestSelect(int x, int y);
    void eraseRubberLine();
    // Drops any half-done drag: the tab changed.
    void clearDrag();

    // The rectangle the rubber line from (x1, y1) to (x2, y2) covers with a pen of width w.
    static QRect rubberLineRect(int x1, int y1, int x2, int y2, int w);

    // Where the held press went down and where the pointer was last, in picture pixels.
    QPoint downPoint() const { return {DownX, DownY}; }
    QPoint lastPoint() const { return {LastX, LastY}; }
    // The comment chosen before the last press on empty picture, -1 for none.
    int lastIndex() const { return LastIndex; }
    // The next press is the second half of a double-click that already acted.
    bool skipsNextPress() const { return SkipMouseDown; }
    bool justDoubleClicked() const { return JustDoubleClicked; }
    Qt::CursorShape cursor() const { return Cursor; }
    Menu popupMenu() const { return PopupMenu; }
    Drag drag() const { return m_drag; }

  private:
    bool commentDragUnderWay() const { return m_drag == Drag::Text || m_drag == Drag::Aim; }
    bool anyDrag() const { return m_drag != Drag::None; }
    // Ends the drag when it is of this kind.
    void endDrag(Drag kind);
    // The area spanned from the press to (x, y), the pixel under (x, y) excluded.
    QRect spanRect(int x, int y) const;
    // Redact mode's release: the spanned area is burned into the picture.
    void finishRedaction(TImageTab& tab, Qt::MouseButton button, int x, int y);
    void moveRubberLine(TImageTab& tab, int x, int y);
    void dragComment(TImageTab& tab, Drag kind, int x, int y);
    void finishCommentDrag(TImageTab& tab);
    // The drag of a comment ended: it goes on the tab's history as one edit.
    void recordCommentDrag(TImageTab& tab, Drag kind);
    void createComment(TImageTab& tab, int x, int y);
    void hoverCursor(TImageTab& tab, int x, int y, Qt::CursorShape& cursor);

    AnnotateHost& m_host;
    AnnotateCommands& m_commands;
    int DownX = 0;
    int DownY = 0;
    int LastX = 0;
    int LastY = 0;
    int GrabX = 0;
    int GrabY = 0;
    int LastIndex = -1;
    bool SkipMouseDown = false;
    bool JustDoubleClicked = false;
    Qt::CursorShape Cursor = Qt::ArrowCursor;
    Menu PopupMenu = Menu::Image;
    Drag m_drag = Drag::None;
    CommentLook m_dragFrom;  // the dragged comment as it was at the press
};
