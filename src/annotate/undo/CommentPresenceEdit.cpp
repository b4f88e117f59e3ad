/*
 * Adds or deletes one comment at a fixed index. takeBack and makeAgain map to takeAway or putBack,
 * depending on the kind. While it is away, the comment is owned by m_away and listed as held in
 * the tab's history. The destructor releases it if it is still away at that point.
 */
#include "annotate/undo/CommentPresenceEdit.h"

#include "annotate/AnnotateHost.h"
#include "annotate/TComment.h"
#include "annotate/TImageTab.h"

CommentPresenceEdit::CommentPresenceEdit(TImageTab& tab, AnnotateHost& host, int index)
    : TabEdit(tab, QStringLiteral("Add callout"), Counts::AsChange),
      m_host(host),
      m_index(index),
      m_kind(Kind::Added) {}

CommentPresenceEdit::CommentPresenceEdit(TImageTab& tab, AnnotateHost& host, int index,
                                         std::unique_ptr<TComment> deleted, int legendNumber)
    : TabEdit(tab, QStringLiteral("Delete callout"), Counts::AsChange),
      m_host(host),
      m_index(index),
      m_kind(Kind::Deleted),
      m_away(std::move(deleted)),
      m_legendNumber(legendNumber) {
    Tab().History.hold(m_away.get());
}

CommentPresenceEdit::~CommentPresenceEdit() {
    if (m_away) {
        Tab().History.release(m_away.get());
    }
}

void CommentPresenceEdit::takeBack() {
    if (m_kind == Kind::Added) {
        takeAway();
    } else {
        putBack();
    }
}

void CommentPresenceEdit::makeAgain() {
    if (m_kind == Kind::Added) {
        putBack();
    } else {
        takeAway();
    }
}

void CommentPresenceEdit::takeAway() {
    TImageTab& tab = Tab();
    // m_index must name an existing comment of the tab.
    const auto at = tab.Comments.begin() + m_index;
    m_legendNumber = (*at)->LegendNumber;
    m_host.removeLegendEntry(**at);
    m_away = std::move(*at);
    tab.Comments.erase(at);
    // The number went with the entry; the legend reads it from the comment when it returns.
    m_away->LegendNumber = 0;
    tab.History.hold(m_away.get());
    // Repainting after the erase rebuilds the covered area without the comment.
    repaint(QRegion(m_away->boundRect()));
}

void CommentPresenceEdit::putBack() {
    TImageTab& tab = Tab();
    tab.History.release(m_away.get());
    // The reference is taken before the move, which leaves m_away empty.
    TComment& comment = *m_away;
    tab.Comments.insert(tab.Comments.begin() + m_index, std::move(m_away));
    repaint(QRegion(comment.boundRect()));
    // A number of zero or less means there is no legend entry to restore.
    if (m_legendNumber > 0) {
        m_host.restoreLegendEntry(comment, m_legendNumber);
    }
}
