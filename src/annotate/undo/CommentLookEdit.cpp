/*
 * Puts the comment at a stored index back to its before or after look and repaints what changed.
 * When a host is given, it also updates the comment's legend text.
 */
#include "annotate/undo/CommentLookEdit.h"

#include "annotate/AnnotateHost.h"
#include "annotate/TComment.h"

CommentLookEdit::CommentLookEdit(TImageTab& tab, const QString& text, Counts counts, int index,
                                 const CommentLook& before, const CommentLook& after,
                                 AnnotateHost* host)
    : TabEdit(tab, text, counts), m_index(index), m_before(before), m_after(after), m_host(host) {}

void CommentLookEdit::show(const CommentLook& look) {
    TComment& comment = commentAt(m_index);
    // The damaged region joins the bounds before and after the change, so the old spot is rebuilt
    // without the comment and the new spot with it.
    QRegion damaged(comment.boundRect());
    // A moved comment keeps the text its legend entry may have given it meanwhile.
    CommentLook shown = look;
    if (m_host == nullptr && m_before.words == m_after.words) {
        shown.words = comment.Text;
    }
    shown.giveTo(comment);
    damaged += comment.boundRect();
    repaint(damaged);
    if (m_host != nullptr) {
        m_host->replaceLegendText(comment);
    }
}
