#include "capture/WaylandNotice.h"

#include "capture/CaptureBackends.h"
#include "settings/Settings.h"
#include "util/Prompts.h"

bool WaylandNotice::s_shown = false;

QString WaylandNotice::Text(bool portal) {
    const QString key = QStringLiteral(
        "This desktop runs a Wayland session, and it does not let programs such as Shotwire "
        "claim a hot key of their own, so pressing Shotwire's hot key does nothing.\n\n"
        "To grab the screen with a key, open your desktop's keyboard settings, add a custom "
        "shortcut that runs the command \"shotwire --grab\", and give it the key you want "
        "(\"shotwire --grab=window\" grabs a window, \"shotwire --grab=screen\" the whole "
        "screen, \"shotwire --grab=region\" a rectangle you drag on it). Pressing the key "
        "hands the grab to the running Shotwire at once.");
    if (portal) {
        return key + QStringLiteral(
                         "\n\nThe desktop's screenshot service takes the pictures; for a window "
                         "it lets you pick which one.");
    }
    return key + QStringLiteral(
                     "\n\nThis desktop offers no screenshot service (xdg-desktop-portal) "
                     "either, so Shotwire cannot copy the screen: install one, or log in to "
                     "an X11 session (\"Xorg\" on the login screen) to use Shotwire's grabs.");
}

QString WaylandNotice::FieldText() {
    return QStringLiteral(
        "Your desktop owns the keys in this Wayland session. To grab with a key, bind the "
        "command \"shotwire --grab\" to it in the desktop's keyboard settings.");
}

bool WaylandNotice::Applies() {
    return CaptureBackends::IsWaylandSession() && !CaptureBackends::HasPortalShortcuts();
}

bool WaylandNotice::BlocksGrabs() {
    return CaptureBackends::IsWaylandSession() && !CaptureBackends::HasPortal();
}

bool WaylandNotice::ShowAtStart(Settings& settings) {
    return Applies() && ShowAtStart(settings, true, CaptureBackends::HasPortal());
}

bool WaylandNotice::ShowAtStart(Settings& settings, bool applies, bool portal) {
    if (!applies || settings.values().hotKeyHelpShown) {
        return false;
    }
    Settings::Values v = settings.values();
    v.hotKeyHelpShown = true;
    settings.commit(v);
    s_shown = true;
    Prompts::instance().information(Text(portal), QStringLiteral("Shotwire"));
    return true;
}

bool WaylandNotice::ShowOnce() {
    if (s_shown || !Applies()) {
        return false;
    }
    s_shown = true;
    Prompts::instance().information(Text(CaptureBackends::HasPortal()), QStringLiteral("Shotwire"));
    return true;
}
