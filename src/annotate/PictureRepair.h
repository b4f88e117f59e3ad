#pragma once

#include <QRegion>
#include <functional>

class QPainter;
class TComment;
class TImageTab;

// Repairs part of a tab's shown picture: the area is copied back from the clean picture and
// the comments that reach into it are drawn again, clipped to it, so that nothing outside the
// area is touched and nothing is drawn twice over itself. Dragging stays cheap on large
// pictures because only the damaged rectangles are ever rebuilt.
class PictureRepair {
  public:
    // Draws one comment (or part of one) with a painter already clipped to the area.
    using Painting = std::function<void(QPainter& painter)>;

    explicit PictureRepair(TImageTab& tab) : m_tab(tab) {}

    // Restores `area` and draws into it: first `below`, then every comment of the tab except
    // `skip` (by index, -1 for none) in list order, then `above`. The view repaints the area.
    void Repair(const QRegion& area, const Painting& below = {}, int skip = -1,
                const Painting& above = {});

  private:
    TImageTab& m_tab;
};
