#pragma once

#include <QUndoStack>
#include <vector>

class TComment;

// The edits of one tab that can be taken back and made again, and whether they leave the tab
// different from its last save. Comments taken off the picture by an edit that can bring them
// back (a delete, a Clear, an added comment taken back) are listed here while they are away, so
// that the mail legend keeps their numbers in step with its entries.
class TabHistory {
  public:
    TabHistory() = default;
    TabHistory(const TabHistory&) = delete;
    TabHistory& operator=(const TabHistory&) = delete;

    QUndoStack& stack() { return m_stack; }
    const QUndoStack& stack() const { return m_stack; }

    // True when an edit that counts as a change of the document lies between the saved state
    // and the present one, in either direction, or when the saved state can no longer be
    // reached. Crops, edited texts and new styles do not count.
    bool changedSinceSave() const;
    // The present state is the saved one.
    void markSaved() { m_stack.setClean(); }
    // Forgets every edit, as when the tab's document was read anew.
    void forget();

    void hold(TComment* comment);
    void release(TComment* comment);
    const std::vector<TComment*>& heldComments() const { return m_held; }

  private:
    std::vector<TComment*> m_held;  // declared first: the edits release theirs as they go
    QUndoStack m_stack;
};
