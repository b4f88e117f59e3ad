#pragma once

#include <QPoint>
#include <QString>
#include <vector>

#include "util/CommentStyle.h"

class TComment;
class TImageTab;

// What a comment looks like on the picture: where it points, where its text lies, the text and
// the style. Two comments that look alike draw the same pixels.
struct CommentLook {
    QPoint tip;
    QPoint text;
    QString words;
    CommentStyle style;

    static CommentLook of(const TComment& comment);
    // Every comment of the tab, in drawing order.
    static std::vector<CommentLook> ofAll(const TImageTab& tab);
    // The comment takes this look; its geometry follows.
    void giveTo(TComment& comment) const;

    bool operator==(const CommentLook&) const = default;
};
