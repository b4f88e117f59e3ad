#include "capture/WaylandNotice.h"

#include "capture/CaptureBackends.h"
#include "util/Prompts.h"

bool WaylandNotice::s_shown = false;

QString WaylandNotice::Text(bool portal) {
    const QString key = QStringLiteral(
        "This desktop runs a Wayland session. There, Shotwire cannot watch for its hot key, "
        "so pressing the hot key does nothing.\n\n"
        "To grab the screen with a key, open your desktop's keyboard settings and bind the "
        "command \"shotwire --grab\" to a shortcut of your choice (\"shotwire --grab=window\" "
        "for a window, \"shotwire --grab=screen\" for the whole screen, \"shotwire "
        "--grab=region\" for a rectangle you drag on it).");
    if (portal) {
        return key + QStringLiteral(
                         " The desktop's screenshot service takes the pictures; for a window "
                         "it lets you pick which one.");
    }
    return key + QStringLiteral(
                     " This desktop offers no screenshot service (xdg-desktop-portal) "
                     "either, so Shotwire cannot copy the screen: install one, or log in to "
                     "an X11 session (\"Xorg\" on the login screen) to use Shotwire's grabs.");
}

bool WaylandNotice::Applies() {
    return CaptureBackends::IsWaylandSession();
}

bool WaylandNotice::BlocksGrabs() {
    return Applies() && !CaptureBackends::HasPortal();
}

bool WaylandNotice::ShowOnce() {
    if (s_shown || !Applies()) {
        return false;
    }
    s_shown = true;
    Prompts::instance().information(Text(CaptureBackends::HasPortal()), QStringLiteral("Shotwire"));
    return true;
}
