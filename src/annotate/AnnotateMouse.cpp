/*
 * Turns mouse input on the current tab's picture, already in picture pixels, into the modes'
 * actions. In Draw mode a press on open picture starts a rubber line that becomes a new comment,
 * and a press on a comment's text or arrow head drags that part. Move mode drags whole comments,
 * while Crop and Redact span a selection rectangle. The drag kind and the press, last and grab
 * points are set by imageMouseDown, advanced by imageMouseMove and finished by imageMouseUp. The
 * host supplies the tab, the mode and the selection; PictureRepair redraws damaged areas. Each new
 * comment, and each drag that changes a comment, goes onto the tab's history as one edit;
 * PopupMenu and Cursor are left for the caller to read.
 */
#include "annotate/AnnotateMouse.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "annotate/AnnotateCommands.h"
#include "annotate/AnnotateHost.h"
#include "annotate/ChosenComment.h"
#include "annotate/PictureRepair.h"
#include "annotate/TComment.h"
#include "annotate/TImageTab.h"
#include "annotate/undo/CommentLookEdit.h"
#include "annotate/undo/CommentPresenceEdit.h"
#include "util/ColorValue.h"

namespace {

// Limits without the undefined behaviour of std::clamp when a tiny picture makes hi < lo.
int Limit(int value, int lo, int hi) {
    // When hi < lo, lo wins: Limit(5, 0, -4) gives max(0, -4) = 0.
    return std::max(lo, std::min(value, hi));
}

// A dragged comment sits this far up and left of the pointer.
constexpr int kMoveOffset = 4;

}  // namespace

AnnotateMouse::AnnotateMouse(AnnotateHost& host, AnnotateCommands& commands)
    : m_host(host), m_commands(commands) {}

// The area covers the line plus the pen width on every side; the +1 takes in the end pixel. For
// example, (10,10) to (20,15) with w = 2 gives QRect(8, 8, 15, 10).
QRect AnnotateMouse::rubberLineRect(int x1, int y1, int x2, int y2, int w) {
    return QRect(std::min(x1, x2) - w, std::min(y1, y2) - w, std::abs(x1 - x2) + 2 * w + 1,
                 std::abs(y1 - y2) + 2 * w + 1);
}

// Comments are tried in list order and the first match wins; within one comment, the text is
// tested before the arrow head. A miss returns an empty Hit.
AnnotateMouse::Hit AnnotateMouse::hitTest(int x, int y) const {
    TImageTab* tab = m_host.currentTab();
    if (tab == nullptr) {
        return {};
    }
    for (int i = 0; i < static_cast<int>(tab->Comments.size()); ++i) {
        const TComment& c = *tab->Comments[static_cast<std::size_t>(i)];
        if (c.HitText(x, y)) {
            return {HitTextBlock, i};
        }
        if (c.HitHead(x, y)) {
            return {HitArrowHead, i};
        }
    }
    return {};
}

// A hit makes that comment the host's chosen one; a miss leaves the earlier choice as it was.
int AnnotateMouse::hitTestSelect(int x, int y) {
    const Hit hit = hitTest(x, y);
    if (hit.result != HitNothing) {
        m_host.chooseComment(hit.index);
    }
    return hit.result;
}

// This clears only a drag of the given kind, so endDrag(Drag::Span) leaves a comment drag running.
void AnnotateMouse::endDrag(Drag kind) {
    if (m_drag == kind) {
        m_drag = Drag::None;
    }
}

// The double-click flags go too, so that no later press is skipped and no later move is treated as
// following a double-click.
void AnnotateMouse::clearDrag() {
    m_drag = Drag::None;
    SkipMouseDown = false;
    JustDoubleClicked = false;
    Cursor = Qt::ArrowCursor;
}

void AnnotateMouse::imageMouseDown(Qt::MouseButton button, int x, int y) {
    TImageTab* tab = m_host.currentTab();
    if (tab == nullptr) {
        return;
    }
    const MouseMode mode = m_host.Mode();
    // The point may equal the width or height, one past the last pixel, so that a span can reach
    // the right and bottom edges.
    x = Limit(x, 0, tab->Image.width());
    y = Limit(y, 0, tab->Image.height());
    const bool hasComments = !tab->Comments.empty();
    // A right press over a comment only chooses it and sets the menu and cursor. Right presses
    // never start a drag, because of the left-button test below.
    if (button == Qt::RightButton && mode == MouseMode::Draw && hasComments &&
        !commentDragUnderWay()) {
        const int hit = hitTestSelect(x, y);
        if (hit == HitArrowHead) {
            PopupMenu = Menu::Arrow;
            Cursor = Qt::PointingHandCursor;
            return;
        }
        if (hit == HitTextBlock) {
            PopupMenu = Menu::Text;
            Cursor = Qt::IBeamCursor;
            return;
        }
    }
    // This swallows exactly one press, the one the controller forwards after a crop by
    // double-click.
    if (SkipMouseDown) {
        SkipMouseDown = false;
        return;
    }
    if (button != Qt::LeftButton || (mode == MouseMode::Move && !hasComments)) {
        return;
    }
    if ((mode == MouseMode::Draw || mode == MouseMode::Move) && hasComments &&
        !commentDragUnderWay()) {
        const int hit = hitTestSelect(x, y);
        if (hit != HitNothing) {
            if (mode == MouseMode::Move) {
                m_drag = Drag::Move;
            } else if (hit == HitArrowHead) {
                m_drag = Drag::Aim;
            } else {
                m_drag = Drag::Text;
            }
            Cursor = Qt::DragMoveCursor;
            GrabX = x;
            GrabY = y;
            // The look at the press is kept so that the release can tell whether the drag changed
            // anything and record it.
            m_dragFrom =
                CommentLook::of(*tab->Comments[static_cast<std::size_t>(m_host.CurIndex())]);
            return;
        }
    }
    // In Draw mode the rubber line starts at the press point with LastX/LastY equal to it, so
    // nothing is drawn until the pointer moves.
    if (mode == MouseMode::Draw || mode == MouseMode::Crop || mode == MouseMode::Redact) {
        m_drag = Drag::Span;
        DownX = LastX = x;
        DownY = LastY = y;
    }
}

// PopupMenu is reset to the picture menu only when the tab has comments; otherwise the last choice
// stays.
void AnnotateMouse::hoverCursor(TImageTab& tab, int x, int y, Qt::CursorShape& cursor) {
    if (tab.Comments.empty()) {
        return;
    }
    PopupMenu = Menu::Image;
    const Hit hit = hitTest(x, y);
    if (hit.result == HitArrowHead) {
        PopupMenu = Menu::Arrow;
        cursor = Qt::PointingHandCursor;
    } else if (hit.result == HitTextBlock) {
        PopupMenu = Menu::Text;
        cursor = m_host.Mode() == MouseMode::Draw ? Qt::IBeamCursor : Qt::PointingHandCursor;
    }
}

void AnnotateMouse::imageMouseMove(int x, int y) {
    TImageTab* tab = m_host.currentTab();
    if (tab == nullptr) {
        return;
    }
    const MouseMode mode = m_host.Mode();
    // The press forwarded after a double-click may have started a text drag. The first move
    // afterwards ends it, so the text does not follow the pointer once the editor closes.
    if (JustDoubleClicked) {
        JustDoubleClicked = false;
        endDrag(Drag::Text);
        endDrag(Drag::Span);
    }
    Qt::CursorShape cursor = Qt::ArrowCursor;
    // In Crop and Redact modes the frame is only updated when the point actually moved.
    if (mode == MouseMode::Crop || mode == MouseMode::Redact) {
        x = Limit(x, 0, tab->Image.width());
        y = Limit(y, 0, tab->Image.height());
        PopupMenu = mode == MouseMode::Crop ? Menu::Crop : Menu::Image;
        Cursor = Qt::CrossCursor;
        if (m_drag == Drag::Span && (x != LastX || y != LastY)) {
            m_host.setSelection(spanRect(x, y));
            LastX = x;
            LastY = y;
        }
        return;
    }
    // The pointer is shifted up and left by kMoveOffset and kept within -4 to size minus 4; x = 2
    // becomes -2.
    x = Limit(x - kMoveOffset, -kMoveOffset, tab->Image.width() - kMoveOffset);
    y = Limit(y - kMoveOffset, -kMoveOffset, tab->Image.height() - kMoveOffset);
    hoverCursor(*tab, x, y, cursor);
    if (m_drag == Drag::Span && mode == MouseMode::Draw) {
        moveRubberLine(*tab, x, y);
    } else if (m_drag == Drag::Text) {
        dragComment(*tab, Drag::Text, x, y);
    } else if (m_drag == Drag::Aim) {
        dragComment(*tab, Drag::Aim, x, y);
    } else if (m_drag == Drag::Move) {
        dragComment(*tab, Drag::Move, x, y);
    }
    Cursor = cursor;
}

// The rectangle runs from press to pointer, excluding the pointer's own column and row. A press at
// (10,10) and a pointer at (20,30) give QRect(10, 10, 10, 20), and a pointer back at the press
// point gives an empty rectangle.
QRect AnnotateMouse::spanRect(int x, int y) const {
    return QRect(QPoint(std::min(DownX, x), std::min(DownY, y)),
                 QPoint(std::max(DownX, x), std::max(DownY, y)))
        .adjusted(0, 0, -1, -1);
}

// The frame is hidden on any release, but only a left release burns the redaction. The point is
// limited to the clean picture's size, not the shown one.
void AnnotateMouse::finishRedaction(TImageTab& tab, Qt::MouseButton button, int x, int y) {
    m_drag = Drag::None;
    m_host.hideSelection();
    if (button != Qt::LeftButton) {
        return;
    }
    m_commands.redact(
        spanRect(Limit(x, 0, tab.CleanImage.width()), Limit(y, 0, tab.CleanImage.height())));
}

// The damage is the old line's area plus the new one's. Repair restores the picture over both and
// paints the new line beneath the comments. With the end back at the press point, the empty
// painting only erases.
void AnnotateMouse::moveRubberLine(TImageTab& tab, int x, int y) {
    const CommentStyle pen = m_host.drawingDefaults();
    const int w = pen.penWidth;
    QRegion damaged(rubberLineRect(DownX, DownY, LastX, LastY, w));
    LastX = x;
    LastY = y;
    PictureRepair::Painting line;
    if (LastX != DownX || LastY != DownY) {
        damaged += rubberLineRect(DownX, DownY, LastX, LastY, w);
        line = [&](QPainter& painter) {
            painter.setPen(QPen(ColorValue::toQColor(pen.lineColor), w, Qt::SolidLine, Qt::RoundCap,
                                Qt::RoundJoin));
            painter.drawLine(DownX, DownY, LastX, LastY);
        };
    }
    // The comments stay on top of the line.
    PictureRepair(tab).Repair(damaged, line);
}

// A text drag moves only the text, an aim only the tip, and a move both. The damage covers the
// comment's old and new bounds, redrawn at its place in the list.
void AnnotateMouse::dragComment(TImageTab& tab, Drag kind, int x, int y) {
    TComment* c = chosenComment(m_host);
    if (c == nullptr) {
        return;
    }
    QRegion damaged(c->boundRect());
    const int dx = x - GrabX;
    const int dy = y - GrabY;
    if (kind != Drag::Aim) {
        c->TextX += dx;
        c->TextY += dy;
    }
    if (kind != Drag::Text) {
        c->TipX += dx;
        c->TipY += dy;
    }
    c->CalcGeometry();
    // The grab point follows the pointer, so each move adds only the step since the last one.
    GrabX = x;
    GrabY = y;
    damaged += c->boundRect();
    const bool withText = kind != Drag::Aim;
    PictureRepair(tab).Repair(
        damaged,
        [c, withText](QPainter& painter) {
            c->DrawArrow(painter);
            // While aiming, the text is left out; finishCommentDrag draws the comment whole at the
            // release.
            if (withText) {
                c->DrawText(painter);
            }
        },
        m_host.CurIndex());
}

void AnnotateMouse::finishCommentDrag(TImageTab& tab) {
    // The comment is drawn whole again, its text included, beneath the comments drawn after
    // it as during the drag.
    if (TComment* c = chosenComment(m_host)) {
        PictureRepair(tab).Repair(
            QRegion(c->boundRect()),
            [c](QPainter& painter) {
                c->DrawArrow(painter);
                c->DrawText(painter);
            },
            m_host.CurIndex());
    }
}

// An unchanged look only marks the tab modified. Otherwise the look from the press and the look
// now make a single CommentLookEdit.
void AnnotateMouse::recordCommentDrag(TImageTab& tab, Drag kind) {
    TComment* c = chosenComment(m_host);
    if (c == nullptr || CommentLook::of(*c) == m_dragFrom) {
        // A press and release without a move still counts as a change.
        tab.markModified();
        return;
    }
    const CommentLook now = CommentLook::of(*c);
    const QString text = kind == Drag::Text  ? QStringLiteral("Move callout text")
                         : kind == Drag::Aim ? QStringLiteral("Aim callout arrow")
                                             : QStringLiteral("Move callout");
    // The whole drag is one edit, recorded at the release.
    tab.History.stack().push(new CommentLookEdit(tab, text, TabEdit::Counts::AsChange,
                                                 m_host.CurIndex(), m_dragFrom, now));
}

void AnnotateMouse::eraseRubberLine() {
    TImageTab* tab = m_host.currentTab();
    if (tab == nullptr) {
        return;
    }
    const int w = m_host.drawingDefaults().penWidth;
    PictureRepair(*tab).Repair(QRegion(rubberLineRect(DownX, DownY, LastX, LastY, w)));
}

// On Cancel no comment is made, but the rubber line is still erased. A new comment goes to the end
// of the list, and that index is what the history's presence edit records.
void AnnotateMouse::createComment(TImageTab& tab, int x, int y) {
    const std::optional<QString> text = m_host.askCommentText(QString());
    // The editor is modal, but the tray's commands still run meanwhile and may have closed
    // the tab or switched away from it.
    if (m_host.currentTab() != &tab) {
        endDrag(Drag::Span);
        return;
    }
    QRegion damaged;
    if (text) {
        const CommentStyle s = m_host.drawingSettings();
        auto comment = std::make_unique<TComment>(QPoint(DownX, DownY), QPoint(x, y), *text, s);
        damaged += comment->boundRect();
        tab.Comments.push_back(std::move(comment));
        const int index = static_cast<int>(tab.Comments.size()) - 1;
        tab.History.stack().push(new CommentPresenceEdit(tab, m_host, index));
    }
    endDrag(Drag::Span);
    // Erasing the rubber line and drawing the new comment are one repair of both areas.
    const int w = m_host.drawingDefaults().penWidth;
    damaged += rubberLineRect(DownX, DownY, LastX, LastY, w);
    PictureRepair(tab).Repair(damaged);
    // Runs on Cancel too; it only adds entries for comments that have none.
    m_host.addMissingLegendEntries();
}

void AnnotateMouse::imageMouseUp(Qt::MouseButton button, int x, int y) {
    TImageTab* tab = m_host.currentTab();
    if (tab == nullptr) {
        return;
    }
    // Redaction is settled before the point is limited to width minus kMoveOffset below, which
    // would stop short of the picture's edge.
    if (m_drag == Drag::Span && m_host.Mode() == MouseMode::Redact) {
        // The area reaches the picture's right and bottom edge, where secrets sit as often as
        // anywhere else.
        finishRedaction(*tab, button, x, y);
        return;
    }
    // The release point keeps kMoveOffset clear of the right and bottom edges.
    x = Limit(x, 0, tab->Image.width() - kMoveOffset);
    y = Limit(y, 0, tab->Image.height() - kMoveOffset);
    if (m_drag == Drag::Text || m_drag == Drag::Aim || m_drag == Drag::Move) {
        const Drag kind = m_drag;
        m_drag = Drag::None;
        // A text drag already drew the whole comment while it moved, so only the other two kinds
        // are redrawn here.
        if (kind != Drag::Text) {
            finishCommentDrag(*tab);
        }
        recordCommentDrag(*tab, kind);
        m_host.chooseComment(-1);
        Cursor = Qt::ArrowCursor;
    } else if (m_drag == Drag::Span && m_host.Mode() == MouseMode::Draw &&
               button == Qt::LeftButton && (x != DownX || y != DownY)) {
        createComment(*tab, x, y);
    } else if (m_drag == Drag::Span && m_host.Mode() == MouseMode::Draw &&
               (LastX != DownX || LastY != DownY)) {
        // A release back at the press point still takes the rubber line away.
        eraseRubberLine();
    }
    // The chosen comment is kept in LastIndex before the choice is cleared. A right release then
    // chooses the comment under the pointer again, for the menu that follows.
    LastIndex = m_host.CurIndex();
    m_host.chooseComment(-1);
    endDrag(Drag::Span);
    if (button == Qt::RightButton) {
        hitTestSelect(x, y);
    }
}

bool AnnotateMouse::contextMenu(int x, int y) {
    TImageTab* tab = m_host.currentTab();
    if (tab == nullptr || anyDrag()) {
        return false;
    }
    m_host.chooseComment(-1);
    // The menu follows what lies under the click itself, so that its commands always have
    // the comment it was opened for.
    const int hit = hitTestSelect(Limit(x, 0, tab->Image.width() - kMoveOffset),
                                  Limit(y, 0, tab->Image.height() - kMoveOffset));
    // Crop mode always shows the crop menu, although the hit test may still have chosen a comment.
    if (m_host.Mode() == MouseMode::Crop) {
        PopupMenu = Menu::Crop;
    } else if (hit == HitArrowHead) {
        PopupMenu = Menu::Arrow;
    } else {
        PopupMenu = hit == HitTextBlock ? Menu::Text : Menu::Image;
    }
    return true;
}

// The frame's double-click is not followed by a forwarded press the way the view's is. The skip
// flag set by a crop is cleared so the next real press is not swallowed.
void AnnotateMouse::selectionDoubleClick(int x, int y) {
    imageDoubleClick(x, y);
    SkipMouseDown = false;
}

void AnnotateMouse::imageDoubleClick(int x, int y) {
    TImageTab* tab = m_host.currentTab();
    if (tab == nullptr) {
        return;
    }
    const MouseMode mode = m_host.Mode();
    if (mode == MouseMode::Crop) {
        // Only a double-click inside the shown frame crops. The span ends and the press the
        // controller forwards next is skipped, so it starts no new selection.
        if (m_host.isSelectionShowing() && m_host.selectionRect().contains(x, y)) {
            endDrag(Drag::Span);
            SkipMouseDown = true;
            m_commands.cropImage(false);
        }
        return;
    }
    // In Draw mode, a double-click on a comment's text opens the editor on it; JustDoubleClicked
    // ends the text drag the forwarded press starts.
    if (mode == MouseMode::Draw && !tab->Comments.empty() && !commentDragUnderWay() &&
        hitTestSelect(x, y) == HitTextBlock) {
        JustDoubleClicked = true;
        m_commands.editCommentText();
    }
}
