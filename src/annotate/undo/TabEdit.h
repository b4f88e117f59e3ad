#pragma once

#include <QRegion>
#include <QUndoCommand>

class TComment;
class TImageTab;

// One edit of a tab on its history. Edits are recorded once they are made, so the stack's
// first redo, which it runs when the edit is pushed, finds nothing to do; every later redo
// makes the edit again and every undo takes it back.
class TabEdit : public QUndoCommand {
  public:
    enum class Counts { AsChange, NotAsChange };

    // `counts` says whether the edit makes the tab's document differ from its saved state, as
    // the "Save changes?" question sees it.
    TabEdit(TImageTab& tab, const QString& text, Counts counts);

    bool marksModified() const { return m_counts == Counts::AsChange; }

    void undo() final;
    void redo() final;

  protected:
    virtual void takeBack() = 0;
    virtual void makeAgain() = 0;

    TImageTab& Tab() const { return m_tab; }
    TComment& commentAt(int index) const;
    // The shown picture is rebuilt over `area` from the clean one with the comments on top.
    void repaint(const QRegion& area) const;

  private:
    TImageTab& m_tab;
    Counts m_counts;
    bool m_made = true;
};
