#include "capture/WaylandNotice.h"

#include "capture/CaptureBackends.h"
#include "util/Prompts.h"

bool WaylandNotice::s_shown = false;

QString WaylandNotice::Text() {
    return QStringLiteral(
        "This desktop runs a Wayland session. There, Shotwire cannot watch for its hot key "
        "and cannot copy the screen, so pressing the hot key does nothing.\n\n"
        "To grab the screen with a key, open your desktop's keyboard settings and bind the "
        "command \"shotwire --grab\" to a shortcut of your choice (\"shotwire --grab=window\" "
        "for the window in front, \"shotwire --grab=screen\" for the whole screen). Where the "
        "screen cannot be copied either, log in to an X11 session (\"Xorg\" on the login "
        "screen) to use Shotwire's grabs.");
}

bool WaylandNotice::Applies() {
    return CaptureBackends::IsWaylandSession();
}

bool WaylandNotice::ShowOnce() {
    if (s_shown || !Applies()) {
        return false;
    }
    s_shown = true;
    Prompts::instance().information(Text(), QStringLiteral("Shotwire"));
    return true;
}
