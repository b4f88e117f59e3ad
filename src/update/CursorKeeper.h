#pragma once

// The hourglass while an update check works: shown once however often it is asked for, and
// the cursor from before the check comes back once however often it is restored.
class CursorKeeper {
  public:
    ~CursorKeeper();

    void showHourglass();
    void restore();
    bool hourglassShown() const { return m_shown; }

  private:
    bool m_shown = false;
};
