#include "annotate/undo/ClearCommentsEdit.h"

#include "annotate/TImageTab.h"

ClearCommentsEdit::ClearCommentsEdit(TImageTab& tab, TCommentList cleared, QImage shown)
    : TabEdit(tab, QStringLiteral("Clear callouts"), Counts::AsChange),
      m_away(std::move(cleared)),
      m_shown(std::move(shown)) {
    for (const auto& comment : m_away) {
        m_shownLooks.push_back(CommentLook::Of(*comment));
    }
    hold();
}

ClearCommentsEdit::~ClearCommentsEdit() {
    Release();
}

void ClearCommentsEdit::hold() {
    for (const auto& comment : m_away) {
        Tab().History.hold(comment.get());
    }
}

void ClearCommentsEdit::Release() {
    for (const auto& comment : m_away) {
        Tab().History.Release(comment.get());
    }
}

void ClearCommentsEdit::takeBack() {
    TImageTab& tab = Tab();
    Release();
    tab.Comments = std::move(m_away);
    m_away.clear();
    std::swap(tab.Image, m_shown);
    // The kept picture still shows the comments unless a legend edit changed one meanwhile.
    if (tab.Image.size() != tab.CleanImage.size() || CommentLook::OfAll(tab) != m_shownLooks) {
        tab.Redraw();
    } else {
        tab.updateView();
    }
}

void ClearCommentsEdit::makeAgain() {
    TImageTab& tab = Tab();
    m_shownLooks = CommentLook::OfAll(tab);
    m_away = std::move(tab.Comments);
    tab.Comments.clear();
    hold();
    m_shown = std::move(tab.Image);
    tab.Image = tab.CleanImage;
    tab.updateView();
}
