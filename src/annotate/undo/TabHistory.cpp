/*
 * Tells from the undo stack whether the tab changed since its save, and keeps the list of held
 * comments.
 */
#include "annotate/undo/TabHistory.h"

#include <algorithm>

#include "annotate/undo/TabEdit.h"

bool TabHistory::changedSinceSave() const {
    const int saved = m_stack.cleanIndex();
    if (saved < 0) {
        return true;
    }
    const int now = m_stack.index();
    // With saved 2 and now 5, this checks commands 2, 3 and 4, the ones done or undone in between.
    // Any command that is not a TabEdit counts as a change.
    for (int i = std::min(saved, now); i < std::max(saved, now); ++i) {
        const auto* edit = dynamic_cast<const TabEdit*>(m_stack.command(i));
        if (edit == nullptr || edit->marksModified()) {
            return true;
        }
    }
    return false;
}

void TabHistory::forget() {
    m_stack.clear();
}

void TabHistory::hold(TComment* comment) {
    m_held.push_back(comment);
}

void TabHistory::release(TComment* comment) {
    m_held.erase(std::remove(m_held.begin(), m_held.end(), comment), m_held.end());
}
