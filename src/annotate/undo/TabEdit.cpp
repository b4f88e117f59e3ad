/*
 * Routes the undo stack's calls to the subclass's takeBack and makeAgain, skipping only the first
 * redo.
 */
#include "annotate/undo/TabEdit.h"

#include "annotate/PictureRepair.h"
#include "annotate/TImageTab.h"

TabEdit::TabEdit(TImageTab& tab, const QString& text, Counts counts)
    : QUndoCommand(text), m_tab(tab), m_counts(counts) {}

void TabEdit::undo() {
    takeBack();
}

void TabEdit::redo() {
    if (m_made) {
        m_made = false;
        return;
    }
    makeAgain();
}

TComment& TabEdit::commentAt(int index) const {
    // at() throws on a bad index; a negative index wraps to a huge size_t and throws too.
    return *m_tab.Comments.at(static_cast<std::size_t>(index));
}

void TabEdit::repaint(const QRegion& area) const {
    PictureRepair(m_tab).Repair(area);
}
