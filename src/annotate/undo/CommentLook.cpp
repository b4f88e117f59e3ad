/*
 * Captures a comment's tip, text position, text and style as a comparable value that can later be
 * put back on a comment through its Init.
 */
#include "annotate/undo/CommentLook.h"

#include "annotate/TComment.h"
#include "annotate/TImageTab.h"

CommentLook CommentLook::of(const TComment& comment) {
    return {QPoint(comment.TipX, comment.TipY), QPoint(comment.TextX, comment.TextY), comment.Text,
            comment.Style};
}

std::vector<CommentLook> CommentLook::ofAll(const TImageTab& tab) {
    std::vector<CommentLook> looks;
    looks.reserve(tab.Comments.size());
    for (const auto& comment : tab.Comments) {
        looks.push_back(of(*comment));
    }
    return looks;
}

void CommentLook::giveTo(TComment& comment) const {
    comment.Init(tip, text, words, style);
}
