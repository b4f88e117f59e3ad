#pragma once

#include <QString>
#include <functional>

class PortalShortcutsProbe;
class QObject;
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
    // remember it, so later starts say nothing. In a Wayland session that waits for the
    // portal's answer about global shortcuts, without holding up the start.
    static void ShowAtStart(Settings& settings);
    static void showWhenDesktopOwnsKey(Settings& settings, PortalShortcutsProbe& probe,
                                       bool portal);
    // True when it was shown now.
    static bool ShowAtStart(Settings& settings, bool applies, bool portal);
    // Runs `then` once `probe` (the run's own one by default) says the portal binds no
    // shortcuts, or has said so already; never when it binds them or `context` is gone.
    static void WhenDesktopOwnsKey(QObject* context, std::function<void()> then);
    static void WhenDesktopOwnsKey(PortalShortcutsProbe& probe, QObject* context,
                                   std::function<void()> then);
    // Shows the notice through the prompts seam the first time it is called in a run where
    // it applies (a grab asked for where none is possible); true when it was shown now.
    static bool ShowOnce();
    // Whether this is a Wayland session where the desktop, not the program, owns the hot key
    // (as far as the portal has answered).
    static bool Applies();
    // Whether grabs are impossible here (Wayland without a portal), so callers skip them.
    static bool BlocksGrabs();
    // Forgets that the notice was shown in this run (tests).
    static void Reset() { s_shown = false; }

  private:
    static bool s_shown;
};
