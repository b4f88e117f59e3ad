#pragma once

#include <QString>

class Settings;

// In a Wayland session a program cannot watch the keyboard, and the X11 screen copy would
// be black: grabs go through the desktop's screenshot portal where there is one, and the hot
// key through the portal's global shortcuts where it offers them. Where it does not, the
// desktop owns the keys: the program tells the user once how to bind its grab to a key
// in the desktop's own settings.
class WaylandNotice {
  public:
    // The text for a session with or without the desktop's screenshot portal.
    static QString Text(bool portal);
    // What the Properties dialog's hot-key field says where the desktop owns the key.
    static QString FieldText();

    // The first start in such a session tells the user how to bind the key; the settings
    // remember it, so later starts say nothing. True when it was shown now.
    static bool ShowAtStart(Settings& settings);
    static bool ShowAtStart(Settings& settings, bool applies, bool portal);
    // Shows the notice through the prompts seam the first time it is called in a run where
    // it applies (a grab asked for where none is possible); true when it was shown now.
    static bool ShowOnce();
    // Whether this is a Wayland session where the desktop, not the program, owns the hot key.
    static bool Applies();
    // Whether grabs are impossible here (Wayland without a portal), so callers skip them.
    static bool BlocksGrabs();
    // Forgets that the notice was shown in this run (tests).
    static void Reset() { s_shown = false; }

  private:
    static bool s_shown;
};
