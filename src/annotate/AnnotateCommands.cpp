#include "annotate/AnnotateCommands.h"

#include <QPainter>
#include <optional>

#include "annotate/AnnotateHost.h"
#include "annotate/ChosenComment.h"
#include "annotate/PictureRepair.h"
#include "annotate/Redaction.h"
#include "annotate/TComment.h"
#include "annotate/TImageTab.h"
#include "util/Prompts.h"
#include "util/SoftBreaks.h"

namespace {

// Rebuilds the comment at its point and its anchor with a new text and style.
void Rebuild(TComment& c, const QString& text, const CommentStyle& s) {
    c.Init(QPoint(c.TipX, c.TipY), QPoint(c.AnchorX, c.AnchorY), text, s);
}

}  // namespace

void AnnotateCommands::redrawRebuilt(TImageTab& tab, int index, const QRect& oldArea) {
    const TComment& c = *tab.Comments[static_cast<std::size_t>(index)];
    PictureRepair(tab).Repair(QRegion(oldArea) + c.BoundRect(), {}, index, [&c](QPainter& painter) {
        c.DrawArrow(painter);
        c.DrawText(painter);
    });
}

void AnnotateCommands::editCommentText() {
    TComment* c = chosenComment(m_host);
    if (c == nullptr) {
        return;
    }
    TImageTab& tab = *m_host.CurrentTab();
    const int index = m_host.CurIndex();
    const std::optional<QString> text =
        m_host.AskCommentText(SoftBreaks::RemoveSoftBreaks(c->Text));
    // The editor is modal, but whatever ran meanwhile may have taken the comment away.
    if (chosenComment(m_host) != c) {
        return;
    }
    if (text) {
        const QRect oldArea = c->BoundRect();
        Rebuild(*c, *text, m_host.DrawingSettings());
        redrawRebuilt(tab, index, oldArea);
    }
    m_host.ReplaceLegendText(*c);
}

void AnnotateCommands::editCommentStyle() {
    TComment* c = chosenComment(m_host);
    if (c == nullptr) {
        return;
    }
    TImageTab& tab = *m_host.CurrentTab();
    const int index = m_host.CurIndex();
    if (!m_host.ShowDrawingProperties(c->Style) || chosenComment(m_host) != c) {
        return;
    }
    const QRect oldArea = c->BoundRect();
    Rebuild(*c, c->Text, m_host.DrawingSettings());
    redrawRebuilt(tab, index, oldArea);
}

void AnnotateCommands::deleteChosenComment() {
    if (chosenComment(m_host) == nullptr) {
        return;
    }
    deleteComment(*m_host.CurrentTab(), m_host.CurIndex());
}

void AnnotateCommands::deleteComment(TImageTab& tab, int index) {
    if (index < 0 || index >= static_cast<int>(tab.Comments.size())) {
        return;
    }
    const auto at = tab.Comments.begin() + index;
    const QRect area = (*at)->BoundRect();
    m_host.RemoveLegendEntry(**at);
    tab.Comments.erase(at);
    // The index named the deleted comment; it must not silently name its successor.
    if (&tab == m_host.CurrentTab()) {
        m_host.CurIndex() = -1;
    }
    PictureRepair(tab).Repair(QRegion(area));
    tab.Modified = true;
}

void AnnotateCommands::clearComments() {
    TImageTab* tab = m_host.CurrentTab();
    if (tab == nullptr) {
        return;
    }
    if (!Prompts::instance().confirm(
            QStringLiteral("Are you sure you want to clear all the comments?"))) {
        return;
    }
    tab->Comments.clear();
    m_host.CurIndex() = -1;
    tab->Modified = true;
    tab->Image = tab->CleanImage;
    tab->UpdateView();
}

void AnnotateCommands::editDrawingDefaults() {
    if (m_host.ShowDrawingProperties(std::nullopt)) {
        m_host.takeDrawingDefaults();
    }
}

QPoint AnnotateCommands::cropOffset(const TImageTab& tab) const {
    const auto found = m_crops.find(&tab);
    if (found == m_crops.end() || found->second.uncroppedKey != tab.UncroppedImage.cacheKey()) {
        return {};
    }
    return found->second.offset;
}

void AnnotateCommands::shiftComments(TImageTab& tab, const QPoint& by) {
    for (const auto& c : tab.Comments) {
        c->TipX += by.x();
        c->TipY += by.y();
        c->TextX += by.x();
        c->TextY += by.y();
        c->CalcGeometry();
    }
}

void AnnotateCommands::cropImage(bool withSender) {
    TImageTab* tab = m_host.CurrentTab();
    if (tab == nullptr || tab->CleanImage.isNull()) {
        return;
    }
    if (!m_host.SelectionShowing()) {
        m_host.SetMode(MouseMode::Crop);
        return;
    }
    const bool yes = !withSender ||
                     Prompts::instance().confirm(QStringLiteral("Do you want to crop the image?"));
    const QRect selection = m_host.Selection();
    m_host.HideSelection();
    const QRect r = selection.intersected(tab->CleanImage.rect());
    if (!yes || r.isEmpty()) {
        return;
    }
    const QPoint total = cropOffset(*tab) + r.topLeft();
    CropX = r.left();
    CropY = r.top();
    tab->CleanImage = tab->CleanImage.copy(r);
    shiftComments(*tab, -r.topLeft());
    m_crops[tab] = {tab->UncroppedImage.cacheKey(), total};
    tab->Redraw();
}

void AnnotateCommands::redact(const QRect& area) {
    TImageTab* tab = m_host.CurrentTab();
    const QRect r =
        area.normalized().intersected(tab != nullptr ? tab->CleanImage.rect() : QRect());
    if (r.isEmpty()) {
        return;
    }
    const Redaction::Style style = m_host.RedactStyle();
    const QColor color = m_host.RedactColor();
    const QRect uncroppedArea =
        r.translated(cropOffset(*tab)).intersected(tab->UncroppedImage.rect());
    RedactionRecord record{tab, r, tab->CleanImage.copy(r), uncroppedArea,
                           tab->UncroppedImage.copy(uncroppedArea)};
    Redaction::apply(tab->CleanImage, r, style, color);
    Redaction::apply(tab->UncroppedImage, uncroppedArea, style, color);
    picturesChanged(*tab, r);
    record.cleanKey = tab->CleanImage.cacheKey();
    record.uncroppedKey = tab->UncroppedImage.cacheKey();
    m_lastRedaction = std::move(record);
    tab->Modified = true;
}

void AnnotateCommands::picturesChanged(TImageTab& tab, const QRect& area) {
    // The crop record is tied to the uncropped picture, which has just changed.
    const auto found = m_crops.find(&tab);
    if (found != m_crops.end()) {
        found->second.uncroppedKey = tab.UncroppedImage.cacheKey();
    }
    // The comments are drawn again over the area, as they lie above the picture.
    PictureRepair(tab).Repair(QRegion(area));
}

bool AnnotateCommands::canUndoRedaction() {
    const TImageTab* tab = m_host.CurrentTab();
    return tab != nullptr && m_lastRedaction && m_lastRedaction->tab == tab &&
           m_lastRedaction->cleanKey == tab->CleanImage.cacheKey() &&
           m_lastRedaction->uncroppedKey == tab->UncroppedImage.cacheKey();
}

void AnnotateCommands::undoRedaction() {
    if (!canUndoRedaction()) {
        return;
    }
    TImageTab& tab = *m_host.CurrentTab();
    const RedactionRecord record = std::move(*m_lastRedaction);
    m_lastRedaction.reset();
    const auto putBack = [](QImage& image, const QRect& area, const QImage& pixels) {
        if (area.isEmpty()) {
            return;
        }
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(area.topLeft(), pixels);
    };
    putBack(tab.CleanImage, record.area, record.clean);
    putBack(tab.UncroppedImage, record.uncroppedArea, record.uncropped);
    picturesChanged(tab, record.area);
}

bool AnnotateCommands::canUndoCrop() {
    const TImageTab* tab = m_host.CurrentTab();
    return tab != nullptr && (tab->UncroppedImage.width() > tab->CleanImage.width() ||
                              tab->UncroppedImage.height() > tab->CleanImage.height());
}

void AnnotateCommands::undoCrop() {
    TImageTab* tab = m_host.CurrentTab();
    if (tab == nullptr || tab->UncroppedImage.isNull()) {
        return;
    }
    // Every crop since the picture was loaded is undone at once, so the comments go back by
    // the sum of their offsets, not by the last crop's alone.
    shiftComments(*tab, cropOffset(*tab));
    m_crops.erase(tab);
    tab->CleanImage = tab->UncroppedImage;
    tab->Redraw();
}
