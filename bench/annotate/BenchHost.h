/*
 * Stands in for the annotate window so commands and mouse handling run without a user. The mode is
 * always Draw and styles are default-constructed. No comment text is ever supplied, and the legend
 * calls do nothing. The chosen comment index and the selection rectangle are simply stored and
 * read back.
 */
#pragma once

#include "annotate/AnnotateHost.h"
#include "annotate/TImageTab.h"

// A window around the annotate commands that asks nothing: one tab, Draw mode, no legend.
class BenchHost : public AnnotateHost {
  public:
    // Holds only a reference, so the tab must outlive the host.
    explicit BenchHost(TImageTab& tab) : m_tab(tab) {}
    TImageTab* currentTab() override { return &m_tab; }
    int CurIndex() const override { return m_index; }
    void chooseComment(int index) override { m_index = index; }
    MouseMode Mode() const override { return MouseMode::Draw; }
    void SetMode(MouseMode) override {}
    CommentStyle drawingSettings() const override { return {}; }
    bool showDrawingProperties(const std::optional<CommentStyle>&) override { return false; }
    CommentStyle drawingDefaults() const override { return {}; }
    Redaction::Style redactionStyle() const override { return Redaction::Style::Box; }
    QColor redactionColor() const override { return Qt::black; }
    void takeDrawingDefaults() override {}
    std::optional<QString> askCommentText(const QString&) override { return std::nullopt; }
    void addMissingLegendEntries() override {}
    void removeLegendEntry(const TComment&) override {}
    void replaceLegendText(const TComment&) override {}
    void restoreLegendEntry(TComment&, int) override {}
    // A selection counts as showing while the stored rectangle is valid; hideSelection stores a
    // null QRect, which is invalid.
    bool isSelectionShowing() const override { return m_selection.isValid(); }
    QRect selectionRect() const override { return m_selection; }
    void setSelection(const QRect& rect) override { m_selection = rect; }
    void hideSelection() override { m_selection = QRect(); }

  private:
    TImageTab& m_tab;
    // -1 until chooseComment is called.
    int m_index = -1;
    QRect m_selection;
};
