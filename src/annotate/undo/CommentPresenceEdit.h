#pragma once

#include <memory>

#include "annotate/undo/TabEdit.h"

class AnnotateHost;

// A comment added to the picture or deleted from it. While it is away the edit keeps it, with
// the place it had in the mail legend, and its return puts the legend entry back in that place.
class CommentPresenceEdit : public TabEdit {
  public:
    enum class Kind { Added, Deleted };

    // An added comment is the one at `index` now; a deleted one is handed over with the index
    // it had and the legend number it had before its entry went.
    CommentPresenceEdit(TImageTab& tab, AnnotateHost& host, int index);
    CommentPresenceEdit(TImageTab& tab, AnnotateHost& host, int index,
                        std::unique_ptr<TComment> deleted, int legendNumber);
    ~CommentPresenceEdit() override;

  protected:
    void takeBack() override;
    void makeAgain() override;

  private:
    void takeAway();
    void putBack();

    AnnotateHost& m_host;
    int m_index;
    Kind m_kind;
    std::unique_ptr<TComment> m_away;
    int m_legendNumber = 0;
};
