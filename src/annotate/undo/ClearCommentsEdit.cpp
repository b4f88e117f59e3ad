/*
 * Undoes and redoes Clear by swapping the comment list and the shown picture between the tab and
 * the edit. While the comments are with the edit, they are listed as held in the tab's history,
 * and the destructor releases them.
 */
#include "annotate/undo/ClearCommentsEdit.h"

#include "annotate/TImageTab.h"

ClearCommentsEdit::ClearCommentsEdit(TImageTab& tab, TCommentList cleared, QImage shown)
    : TabEdit(tab, QStringLiteral("Clear callouts"), Counts::AsChange),
      m_away(std::move(cleared)),
      m_shown(std::move(shown)) {
    // Records how the cleared comments looked, so takeBack can tell whether the kept picture still
    // matches them.
    for (const auto& comment : m_away) {
        m_shownLooks.push_back(CommentLook::of(*comment));
    }
    hold();
}

ClearCommentsEdit::~ClearCommentsEdit() {
    release();
}

void ClearCommentsEdit::hold() {
    for (const auto& comment : m_away) {
        Tab().History.hold(comment.get());
    }
}

void ClearCommentsEdit::release() {
    for (const auto& comment : m_away) {
        Tab().History.release(comment.get());
    }
}

void ClearCommentsEdit::takeBack() {
    TImageTab& tab = Tab();
    // release walks m_away, so it must run before the list is moved into the tab.
    release();
    tab.Comments = std::move(m_away);
    m_away.clear();
    std::swap(tab.Image, m_shown);
    // The kept picture still shows the comments unless a legend edit changed one meanwhile.
    if (tab.Image.size() != tab.CleanImage.size() || CommentLook::ofAll(tab) != m_shownLooks) {
        tab.Redraw();
    } else {
        tab.updateView();
    }
}

void ClearCommentsEdit::makeAgain() {
    TImageTab& tab = Tab();
    m_shownLooks = CommentLook::ofAll(tab);
    m_away = std::move(tab.Comments);
    // A moved-from vector is left in an unspecified state, so it is emptied explicitly before
    // hold() and later use.
    tab.Comments.clear();
    hold();
    m_shown = std::move(tab.Image);
    tab.Image = tab.CleanImage;
    tab.updateView();
}
