#pragma once

#include <QImage>
#include <vector>

#include "annotate/TComment.h"
#include "annotate/undo/CommentLook.h"
#include "annotate/undo/TabEdit.h"

// Clear: every comment left the picture. The edit keeps them, with their legend numbers (Clear
// leaves the legend as it is), and the picture that showed them, so that bringing them back
// costs no redraw of a large picture.
class ClearCommentsEdit : public TabEdit {
  public:
    // The comments as they were taken off, and the picture that showed them.
    ClearCommentsEdit(TImageTab& tab, TCommentList cleared, QImage shown);
    ~ClearCommentsEdit() override;

  protected:
    void takeBack() override;
    void makeAgain() override;

  private:
    void hold();
    void release();

    TCommentList m_away;
    QImage m_shown;  // the picture of the state the tab is not in
    std::vector<CommentLook> m_shownLooks;
};
