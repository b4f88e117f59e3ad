#pragma once

#include "annotate/undo/CommentLook.h"
#include "annotate/undo/TabEdit.h"

class AnnotateHost;

// A comment moved, re-aimed, given a new text or a new style: it is put back as it looked
// before, or as it looked after. A comment whose text changed takes its legend entry along.
class CommentLookEdit : public TabEdit {
  public:
    // `host` is given when the text is part of the edit; its legend entry then follows.
    CommentLookEdit(TImageTab& tab, const QString& text, Counts counts, int index,
                    const CommentLook& before, const CommentLook& after,
                    AnnotateHost* host = nullptr);

  protected:
    void takeBack() override { show(m_before); }
    void makeAgain() override { show(m_after); }

  private:
    void show(const CommentLook& look);

    int m_index;
    CommentLook m_before;
    CommentLook m_after;
    AnnotateHost* m_host;
};
