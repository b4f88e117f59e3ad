#pragma once

#include "compose/LegendComments.h"

class TImagePages;

// The comments of every image tab, reached through the main window's pages, as the legend
// model sees them: those on the pictures and those an edit keeps off them for a while (a
// Clear or a delete that can be taken back), whose numbers must stay in step too.
class ImagePagesLegend : public LegendComments {
  public:
    explicit ImagePagesLegend(TImagePages& pages) : m_pages(pages) {}

    // The comment is rebuilt with the new text (so its size and hit area follow it) and its
    // tab redraws.
    void setEntryText(int number, const QString& text) override;
    void dropNumbers(int first, int count) override;
    void raiseNumbers(int first) override;
    void clearNumbers() override;

  private:
    TImagePages& m_pages;
};
