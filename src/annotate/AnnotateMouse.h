#pragma once

#include <QRect>
#include <Qt>

class AnnotateCommands;
class AnnotateHost;
class TComment;
class TImageTab;

// The mouse on the current tab's picture, without any window: drawing a comment with a rubber
// line, dragging a comment's text, re-aiming its arrow, moving it whole, and spanning the crop
// selection. Positions are picture pixels relative to the picture's top-left corner. After
// each call `Cursor` and `PopupMenu` say what the picture should show.
class AnnotateMouse {
  public:
    enum HitResult { HitNothing = 0, HitArrowHead = 1, HitTextBlock = 2 };
    struct Hit {
        int result = HitNothing;
        int index = -1;
    };
    enum class Menu { Image, Arrow, Text, Crop };

    AnnotateMouse(AnnotateHost& host, AnnotateCommands& commands);

    void ImageMouseDown(Qt::MouseButton button, int x, int y);
    void ImageMouseMove(int x, int y);
    void ImageMouseUp(Qt::MouseButton button, int x, int y);
    void ImageDblClick(int x, int y);
    // The picture's pop-up menu is about to open at (x, y): the comment under the pointer
    // becomes the one the menu's commands act on. False when no menu should open (a drag with
    // the left button is under way).
    bool ContextMenu(int x, int y);

    Hit HitTest(int x, int y) const;
    // HitTest; a hit also makes that comment the one the commands act on.
    int HitTestSelect(int x, int y);
    void EraseRubberLine();
    // Drops any half-done drag: the tab changed.
    void ClearDrag();

    // The rectangle the rubber line from (x1, y1) to (x2, y2) covers with a pen of width w.
    static QRect RubberLineRect(int x1, int y1, int x2, int y2, int w);

    int DownX = 0;
    int DownY = 0;
    int LastX = 0;
    int LastY = 0;
    int GrabX = 0;
    int GrabY = 0;
    int LastIndex = -1;
    bool Dragging = false;
    bool DraggingText = false;
    bool AimingArrow = false;
    bool Moving = false;
    bool SkipMouseDown = false;
    bool JustDoubleClicked = false;

    Qt::CursorShape Cursor = Qt::ArrowCursor;
    Menu PopupMenu = Menu::Image;

  private:
    enum class DragKind { Text, Aim, Move };

    bool CommentDragUnderWay() const { return DraggingText || AimingArrow; }
    bool AnyDrag() const { return Dragging || DraggingText || AimingArrow || Moving; }
    TComment* Current() const;
    void MoveRubberLine(TImageTab& tab, int x, int y);
    void DragComment(TImageTab& tab, DragKind kind, int x, int y);
    void FinishCommentDrag(TImageTab& tab);
    void CreateComment(TImageTab& tab, int x, int y);
    void HoverCursor(TImageTab& tab, int x, int y, Qt::CursorShape& cursor);

    AnnotateHost& m_host;
    AnnotateCommands& m_commands;
};
