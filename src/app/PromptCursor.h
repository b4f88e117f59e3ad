#pragma once

// The hourglass belongs to work that runs, never to a box that waits for the user. For its
// lifetime an arrow covers any override cursor (the work's hourglass); the stack of override
// cursors is as deep afterwards as before, so each piece of work still takes off exactly the
// cursor it put up, also when it ends while the box is open.
class PromptCursor {
  public:
    PromptCursor();
    ~PromptCursor();
    PromptCursor(const PromptCursor&) = delete;
    PromptCursor& operator=(const PromptCursor&) = delete;

  private:
    bool m_covered = false;
};
