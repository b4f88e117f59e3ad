/*
 * Carries out the comment and picture commands on the host's current image tab: editing a
 * comment's text or style, deleting one or all comments, cropping, undoing crops and redacting an
 * area. Most commands change the tab first, repaint what changed, and then push an undo command
 * built from the state saved beforehand, so that state has to be taken before the change is made.
 * The host supplies the current tab, the chosen comment's index, dialogs and drawing settings;
 * commands that open a dialog check afterwards that the chosen comment is still the same one.
 */
#include "annotate/AnnotateCommands.h"

#include <QPainter>
#include <optional>

#include "annotate/AnnotateHost.h"
#include "annotate/ChosenComment.h"
#include "annotate/PictureRepair.h"
#include "annotate/Redaction.h"
#include "annotate/TComment.h"
#include "annotate/TImageTab.h"
#include "annotate/undo/ClearCommentsEdit.h"
#include "annotate/undo/CommentLookEdit.h"
#include "annotate/undo/CommentPresenceEdit.h"
#include "annotate/undo/CropEdit.h"
#include "annotate/undo/RedactEdit.h"
#include "util/Prompts.h"
#include "util/SoftBreaks.h"

namespace {

// Rebuilds the comment at its point and its anchor with a new text and style.
void Rebuild(TComment& c, const QString& text, const CommentStyle& s) {
    // The tip and anchor are taken from the comment's current fields, so only the text and style
    // change, not its position.
    c.Init(QPoint(c.TipX, c.TipY), QPoint(c.AnchorX, c.AnchorY), text, s);
}

}  // namespace

void AnnotateCommands::redrawRebuilt(TImageTab& tab, int index, const QRect& oldArea) {
    // The index has to name an existing comment of this tab.
    const TComment& c = *tab.Comments[static_cast<std::size_t>(index)];
    // The repaint covers the union of the old and new bounds, so the area a shrunken comment has
    // left is restored and the rebuilt comment is drawn, arrow first and text above it.
    PictureRepair(tab).Repair(QRegion(oldArea) + c.boundRect(), {}, index, [&c](QPainter& painter) {
        c.DrawArrow(painter);
        c.DrawText(painter);
    });
}

void AnnotateCommands::editCommentText() {
    TComment* c = chosenComment(m_host);
    if (c == nullptr) {
        return;
    }
    TImageTab& tab = *m_host.currentTab();
    const int index = m_host.CurIndex();
    const std::optional<QString> text =
        m_host.askCommentText(SoftBreaks::RemoveSoftBreaks(c->Text));
    // The editor is modal, but whatever ran meanwhile may have taken the comment away.
    if (chosenComment(m_host) != c) {
        return;
    }
    // A cancelled editor leaves the comment untouched and adds no undo entry, though the legend
    // text below is replaced either way.
    if (text) {
        const QRect oldArea = c->boundRect();
        // Taken before Rebuild, since the undo entry needs both the old look and the new one.
        const CommentLook before = CommentLook::of(*c);
        Rebuild(*c, *text, m_host.drawingSettings());
        redrawRebuilt(tab, index, oldArea);
        tab.History.stack().push(new CommentLookEdit(tab, QStringLiteral("Edit callout text"),
                                                     TabEdit::Counts::NotAsChange, index, before,
                                                     CommentLook::of(*c), &m_host));
    }
    m_host.replaceLegendText(*c);
}

void AnnotateCommands::editCommentStyle() {
    TComment* c = chosenComment(m_host);
    if (c == nullptr) {
        return;
    }
    TImageTab& tab = *m_host.currentTab();
    const int index = m_host.CurIndex();
    // A cancelled dialog, or a comment no longer chosen by the time it closes, leaves everything
    // as it was.
    if (!m_host.showDrawingProperties(c->Style) || chosenComment(m_host) != c) {
        return;
    }
    const QRect oldArea = c->boundRect();
    const CommentLook before = CommentLook::of(*c);
    // The new style is taken from the host's drawing settings after the dialog, not from the
    // comment's own Style field.
    Rebuild(*c, c->Text, m_host.drawingSettings());
    redrawRebuilt(tab, index, oldArea);
    tab.History.stack().push(new CommentLookEdit(tab, QStringLiteral("Restyle callout"),
                                                 TabEdit::Counts::NotAsChange, index, before,
                                                 CommentLook::of(*c)));
}

void AnnotateCommands::deleteChosenComment() {
    if (chosenComment(m_host) == nullptr) {
        return;
    }
    deleteComment(*m_host.currentTab(), m_host.CurIndex());
}

void AnnotateCommands::deleteComment(TImageTab& tab, int index) {
    // An index outside the list is ignored.
    if (index < 0 || index >= static_cast<int>(tab.Comments.size())) {
        return;
    }
    const auto at = tab.Comments.begin() + index;
    const QRect area = (*at)->boundRect();
    // The legend number is saved before the entry is removed and handed to the undo command
    // separately, because the detached comment's own number is zeroed.
    const int legendNumber = (*at)->LegendNumber;
    m_host.removeLegendEntry(**at);
    // The comment is moved out of the list and into the undo command, which owns it from then on.
    std::unique_ptr<TComment> deleted = std::move(*at);
    tab.Comments.erase(at);
    deleted->LegendNumber = 0;
    // The index named the deleted comment; it must not silently name its successor.
    if (&tab == m_host.currentTab()) {
        m_host.chooseComment(-1);
    }
    PictureRepair(tab).Repair(QRegion(area));
    tab.History.stack().push(
        new CommentPresenceEdit(tab, m_host, index, std::move(deleted), legendNumber));
}

void AnnotateCommands::clearComments() {
    TImageTab* tab = m_host.currentTab();
    if (tab == nullptr) {
        return;
    }
    if (!Prompts::instance().confirm(
            QStringLiteral("Are you sure you want to clear all the comments?"))) {
        return;
    }
    // The list is cleared after the move because a moved-from vector is not guaranteed to be
    // empty.
    TCommentList cleared = std::move(tab->Comments);
    tab->Comments.clear();
    m_host.chooseComment(-1);
    // The shown image, with the comments drawn in, goes to the undo command, and the clean picture
    // takes its place, so the whole view is updated instead of a region.
    QImage shown = std::move(tab->Image);
    tab->Image = tab->CleanImage;
    tab->updateView();
    tab->History.stack().push(new ClearCommentsEdit(*tab, std::move(cleared), std::move(shown)));
}

void AnnotateCommands::editDrawingDefaults() {
    // The defaults are taken only when the dialog is accepted; nullopt asks for the dialog without
    // any comment's style.
    if (m_host.showDrawingProperties(std::nullopt)) {
        m_host.takeDrawingDefaults();
    }
}

QPoint AnnotateCommands::cropOffset(const TImageTab& tab) {
    return tab.cropOffset();
}

void AnnotateCommands::cropImage(bool withSender) {
    TImageTab* tab = m_host.currentTab();
    if (tab == nullptr || tab->CleanImage.isNull()) {
        return;
    }
    // Without a visible selection the command only switches to crop mode, so the user can drag an
    // area; the next call with a selection does the crop.
    if (!m_host.isSelectionShowing()) {
        m_host.SetMode(MouseMode::Crop);
        return;
    }
    // The selection is hidden even when the user declines the crop.
    const bool yes = !withSender ||
                     Prompts::instance().confirm(QStringLiteral("Do you want to crop the image?"));
    const QRect selection = m_host.selectionRect();
    m_host.hideSelection();
    // The selection is clipped to the picture: (-10, -10, 50x50) on a 100x80 picture becomes (0,
    // 0, 40x40).
    const QRect r = selection.intersected(tab->CleanImage.rect());
    if (!yes || r.isEmpty()) {
        return;
    }
    CropX = r.left();
    CropY = r.top();
    // The new offset adds the crop's corner to the old one and the comments move back by that
    // corner: an offset of (20, 30) and a crop at (5, 10) give an offset of (25, 40), and each
    // comment moves by (-5, -10).
    replacePicture(*tab, QStringLiteral("Crop"), tab->CleanImage.copy(r),
                   cropOffset(*tab) + r.topLeft(), -r.topLeft());
}

void AnnotateCommands::replacePicture(TImageTab& tab, const QString& text, QImage clean,
                                      QPoint cropOffset, QPoint shift) {
    // Both images are moved into the undo state before the clean picture is replaced, and the
    // shown image is rebuilt by Redraw.
    CropEdit::Before before{std::move(tab.CleanImage), std::move(tab.Image), tab.cropOffset(),
                            shift};
    tab.CleanImage = std::move(clean);
    tab.setCropOffset(cropOffset);
    // The comments are moved before Redraw so they are painted at their new places.
    tab.shiftComments(shift);
    tab.Redraw();
    tab.History.stack().push(new CropEdit(tab, text, std::move(before)));
}

void AnnotateCommands::redact(const QRect& area) {
    TImageTab* tab = m_host.currentTab();
    // normalized accepts an area dragged in any direction; without a tab the rectangle is empty
    // and the command returns, so the code below always has a tab.
    const QRect r =
        area.normalized().intersected(tab != nullptr ? tab->CleanImage.rect() : QRect());
    if (r.isEmpty()) {
        return;
    }
    const Redaction::Style style = m_host.redactionStyle();
    const QColor color = m_host.redactionColor();
    const QPoint offset = cropOffset(*tab);
    // The same area in the uncropped picture's coordinates: with an offset of (25, 40), (10, 10,
    // 20x20) becomes (35, 50, 20x20), clipped to that picture.
    const QRect uncroppedArea = r.translated(offset).intersected(tab->UncroppedImage.rect());
    // Patches are taken before and after the redaction, so undo and redo each have the pixels they
    // restore.
    RedactEdit::Patches before{RedactEdit::take(tab->CleanImage, r),
                               RedactEdit::take(tab->UncroppedImage, uncroppedArea)};
    Redaction::apply(tab->CleanImage, r, style, color);
    Redaction::apply(tab->UncroppedImage, uncroppedArea, style, color);
    // The offset belongs to the uncropped picture, which has just changed.
    tab->setCropOffset(offset);
    // The comments are drawn again over the area, as they lie above the picture.
    PictureRepair(*tab).Repair(QRegion(r));
    RedactEdit::Patches after{RedactEdit::take(tab->CleanImage, r),
                              RedactEdit::take(tab->UncroppedImage, uncroppedArea)};
    tab->History.stack().push(new RedactEdit(*tab, std::move(before), std::move(after)));
}

bool AnnotateCommands::canUndoCrop() {
    const TImageTab* tab = m_host.currentTab();
    // A crop can be undone while the uncropped picture is wider or taller than the current one.
    return tab != nullptr && (tab->UncroppedImage.width() > tab->CleanImage.width() ||
                              tab->UncroppedImage.height() > tab->CleanImage.height());
}

void AnnotateCommands::undoCrop() {
    TImageTab* tab = m_host.currentTab();
    if (tab == nullptr || tab->UncroppedImage.isNull()) {
        return;
    }
    // Every crop since the picture was loaded is undone at once, so the comments go back by
    // the sum of their offsets, not by the last crop's alone.
    replacePicture(*tab, QStringLiteral("Undo crop"), tab->UncroppedImage, QPoint(),
                   cropOffset(*tab));
}
