/*
 * Implements the annotate host for the tests: one tab with a gradient picture, a mode, drawing
 * settings, and queues of scripted answers for the comment editor and the properties dialog. Every
 * question asked is recorded (editorShown, propertiesShown, modesSet, the legend lists) so tests
 * can check what the mouse handling and the commands asked for. An empty answer queue counts as
 * Cancel. The selection is a plain rectangle with a showing flag, which setSelection sets and
 * hideSelection and SetMode clear.
 */
#pragma once

#include <QImage>
#include <QPainter>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "annotate/AnnotateHost.h"
#include "annotate/TComment.h"
#include "annotate/TImageTab.h"
#include "util/ColorValue.h"

// A window around the mouse handling and the commands, scripted by the tests: one plain tab
// (no page), the mode, the editor's and the dialog's answers, and records of what was asked.
class FakeAnnotateHost : public AnnotateHost {
  public:
    // The font of every comment the host makes and of its drawing settings and defaults.
    static inline const QString kFont = QStringLiteral("DejaVu Sans");

    // The tab gets a width x height picture, 800 x 600 unless given, with equal clean and
    // uncropped copies and a shown image drawn from them.
    explicit FakeAnnotateHost(int width = 800, int height = 600) {
        tab.CleanImage = QImage(width, height, QImage::Format_RGB32);
        // A gradient, so that a wrong part of the picture cannot pass for the right one.
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(tab.CleanImage.scanLine(y));
            for (int x = 0; x < width; ++x) {
                // Red is x and green is y up to 255, and blue steps by 40 for each 256-pixel
                // block, so it is 0 in the top-left 256 x 256.
                line[x] = qRgb(x % 256, y % 256, (x / 256 + y / 256) * 40 % 256);
            }
        }
        tab.UncroppedImage = tab.CleanImage;
        tab.Redraw();
    }

    // Adds a comment with pen width 2 and font size 10, independent of the settings and defaults,
    // and redraws the shown image so the comment is on it. The reference stays valid while the
    // comment stays in the list, since each comment has its own allocation.
    TComment& AddComment(int tipX, int tipY, int textX, int textY, const QString& text) {
        tab.Comments.push_back(
            std::make_unique<TComment>(QPoint(tipX, tipY), QPoint(textX, textY), text,
                                       CommentStyle{2, ColorValue::clRed, ColorValue::clBlack,
                                                    ColorValue::clWhite, kFont, 10}));
        tab.Redraw();
        return *tab.Comments.back();
    }
    // at() throws std::out_of_range for an index outside the list.
    TComment& Comment(int index) { return *tab.Comments.at(static_cast<std::size_t>(index)); }
    int Count() const { return static_cast<int>(tab.Comments.size()); }

    // The shown picture as a full redraw from the clean one would make it.
    QImage FullRedraw() const {
        // The arrows and texts are drawn in list order, so each later comment lies above the
        // earlier ones.
        QImage image = tab.CleanImage.copy();
        QPainter painter(&image);
        for (const auto& c : tab.Comments) {
            c->DrawArrow(painter);
            c->DrawText(painter);
        }
        return image;
    }

    // Setting hasTab false makes the host report no current tab, even while an editor is open.
    TImageTab* currentTab() override { return hasTab ? &tab : nullptr; }
    int CurIndex() const override { return curIndex; }
    void chooseComment(int index) override { curIndex = index; }
    MouseMode Mode() const override { return mode; }
    void SetMode(MouseMode m) override {
        modesSet.push_back(m);
        // A mode change hides the selection.
        hideSelection();
        mode = m;
    }
    CommentStyle drawingSettings() const override { return settings; }
    bool showDrawingProperties(const std::optional<CommentStyle>& style) override {
        propertiesShown.push_back(style);
        // With no answer queued the dialog counts as cancelled, and the settings stay as they
        // were.
        if (propertiesAnswers.empty()) {
            return false;
        }
        const std::optional<CommentStyle> chosen = propertiesAnswers.front();
        propertiesAnswers.pop_front();
        if (chosen) {
            // A chosen style becomes the current drawing settings, which new comments take.
            settings = *chosen;
        }
        return chosen.has_value();
    }
    CommentStyle drawingDefaults() const override { return defaults; }
    Redaction::Style redactionStyle() const override { return redactStyle; }
    QColor redactionColor() const override { return redactColor; }
    void takeDrawingDefaults() override { defaults = settings; }
    std::optional<QString> askCommentText(const QString& text) override {
        // The text the editor was opened with is recorded before anything else, even if no answer
        // follows.
        editorShown << text;
        if (whileEditing) {
            // Runs between opening the editor and taking its answer, for changes made while the
            // editor is open.
            whileEditing();
        }
        if (editorAnswers.empty()) {
            return std::nullopt;
        }
        // Copied out as a plain QString: GCC's optimiser takes a copied optional<QString>
        // for uninitialised.
        const bool answered = editorAnswers.front().has_value();
        const QString answer = editorAnswers.front().value_or(QString());
        editorAnswers.pop_front();
        return answered ? std::optional<QString>(answer) : std::nullopt;
    }
    void addMissingLegendEntries() override {
        // Counts the passes. Each pass numbers, in list order, every comment still at 0,
        // continuing from the highest number given so far.
        ++legendAdds;
        for (const auto& c : tab.Comments) {
            if (c->LegendNumber == 0) {
                c->LegendNumber = ++legendCount;
            }
        }
    }
    void removeLegendEntry(const TComment& c) override { legendRemoved << c.Text; }
    void replaceLegendText(const TComment& c) override { legendReplaced << c.Text; }
    void restoreLegendEntry(TComment& c, int legendNumber) override {
        legendRestored << c.Text;
        // Puts the given number back on the comment.
        c.LegendNumber = legendNumber;
    }
    bool isSelectionShowing() const override { return selectionShowing; }
    QRect selectionRect() const override { return selection; }
    void setSelection(const QRect& rect) override {
        selection = rect;
        // Any rectangle set becomes the shown selection.
        selectionShowing = true;
    }
    void hideSelection() override { selectionShowing = false; }

    TImageTab tab;
    bool hasTab = true;
    // -1 means no comment is chosen.
    int curIndex = -1;
    MouseMode mode = MouseMode::Draw;
    std::vector<MouseMode> modesSet;
    // The current drawing settings, which differ from AddComment's style and the defaults in pen
    // width 3 and font size 12.
    CommentStyle settings{3, ColorValue::clRed, ColorValue::clBlack, ColorValue::clWhite, kFont,
                          12};
    CommentStyle defaults{2, 0x00FF0000u, ColorValue::clBlack, ColorValue::clWhite, kFont, 10};
    // Taken from the front, one per askCommentText call. nullopt stands for Cancel.
    std::deque<std::optional<QString>> editorAnswers;
    QStringList editorShown;
    std::function<void()> whileEditing;  // what else happens while the editor is open
    std::deque<std::optional<CommentStyle>> propertiesAnswers;  // nullopt: Cancel
    std::vector<std::optional<CommentStyle>> propertiesShown;
    int legendAdds = 0;
    // The last legend number given out by addMissingLegendEntries.
    int legendCount = 0;
    QStringList legendRemoved;
    QStringList legendReplaced;
    QStringList legendRestored;
    bool selectionShowing = false;
    QRect selection;
    Redaction::Style redactStyle = Redaction::Style::Box;
    QColor redactColor = Qt::black;
};
