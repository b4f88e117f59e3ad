#pragma once

#include "annotate/AnnotateHost.h"
#include "annotate/TImageTab.h"

// A window around the annotate commands that asks nothing: one tab, Draw mode, no legend.
class BenchHost : public AnnotateHost {
  public:
    explicit BenchHost(TImageTab& tab) : m_tab(tab) {}
    TImageTab* CurrentTab() override { return &m_tab; }
    int CurIndex() const override { return m_index; }
    void chooseComment(int index) override { m_index = index; }
    MouseMode Mode() const override { return MouseMode::Draw; }
    void SetMode(MouseMode) override {}
    CommentStyle DrawingSettings() const override { return {}; }
    bool ShowDrawingProperties(const std::optional<CommentStyle>&) override { return false; }
    CommentStyle DrawingDefaults() const override { return {}; }
    Redaction::Style RedactStyle() const override { return Redaction::Style::Box; }
    QColor RedactColor() const override { return Qt::black; }
    void takeDrawingDefaults() override {}
    std::optional<QString> AskCommentText(const QString&) override { return std::nullopt; }
    void AddMissingLegendEntries() override {}
    void RemoveLegendEntry(const TComment&) override {}
    void ReplaceLegendText(const TComment&) override {}
    void RestoreLegendEntry(TComment&, int) override {}
    bool SelectionShowing() const override { return m_selection.isValid(); }
    QRect Selection() const override { return m_selection; }
    void SetSelection(const QRect& rect) override { m_selection = rect; }
    void HideSelection() override { m_selection = QRect(); }

  private:
    TImageTab& m_tab;
    int m_index = -1;
    QRect m_selection;
};
