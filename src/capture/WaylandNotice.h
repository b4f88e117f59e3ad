#pragma once

#include <QString>

// In a Wayland session the X11 hot key does not work, and the X11 screen copy would be
// black; grabs go through the desktop's screenshot portal where there is one. The program
// tells the user so once per run, and how to grab instead.
class WaylandNotice {
  public:
    // The text for a session with or without the desktop's screenshot portal.
    static QString Text(bool portal);
    // Shows the notice through the prompts seam the first time it is called in a Wayland
    // session; true when it was shown now.
    static bool ShowOnce();
    // Whether this is a Wayland session, where the hot key is not bound.
    static bool Applies();
    // Whether grabs are impossible here (Wayland without a portal), so callers skip them.
    static bool BlocksGrabs();
    // Forgets that the notice was shown (tests).
    static void Reset() { s_shown = false; }

  private:
    static bool s_shown;
};
