#pragma once

#include <QString>

// In a Wayland session neither the X11 hot key nor the X11 screen copy works (the copy
// would be black). The program tells the user so once per run, and how to grab instead.
class WaylandNotice {
  public:
    static QString Text();
    // Shows the notice through the prompts seam the first time it is called in a Wayland
    // session; true when it was shown now.
    static bool ShowOnce();
    // Whether grabs are impossible here, so callers skip them.
    static bool Applies();
    // Forgets that the notice was shown (tests).
    static void Reset() { s_shown = false; }

  private:
    static bool s_shown;
};
