/*
 * Decides when a Wayland session gets the notice about binding the grab command to a desktop key,
 * and shows it through the prompts seam. At start, ShowAtStart checks the session, then
 * WhenDesktopOwnsKey either acts on the shortcuts probe's settled answer at once or waits for its
 * answered signal; only an answer of no shortcuts reaches the three-argument ShowAtStart, which
 * the hotKeyHelpShown setting limits to once across runs. ShowOnce serves grab requests and shows
 * the notice at most once per run. s_shown is shared by both paths, so a start notice also
 * silences ShowOnce.
 */
#include "capture/WaylandNotice.h"

#include <QObject>

#include "capture/CaptureBackends.h"
#include "capture/wayland/PortalShortcutsProbe.h"
#include "settings/Settings.h"
#include "util/Prompts.h"

// Lives for the whole run; only the three-argument ShowAtStart, ShowOnce and Reset change it.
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
    // With a portal the grabs still work, so the text only adds how they are taken; without one it
    // also says that no grab can copy the screen.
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

void WaylandNotice::ShowAtStart(Settings& settings) {
    // Outside Wayland nothing is shown and the probe is never consulted.
    if (CaptureBackends::IsWaylandSession()) {
        showWhenDesktopOwnsKey(settings, CaptureBackends::ShortcutsProbe(),
                               CaptureBackends::HasPortal());
    }
}

void WaylandNotice::showWhenDesktopOwnsKey(Settings& settings, PortalShortcutsProbe& probe,
                                           bool portal) {
    // Settings is the connection's context, so an answer arriving after the Settings object is
    // gone runs nothing. The lambda passes applies as true because reaching it already means the
    // desktop owns the key.
    WhenDesktopOwnsKey(probe, &settings,
                       [&settings, portal] { ShowAtStart(settings, true, portal); });
}

void WaylandNotice::WhenDesktopOwnsKey(QObject* context, std::function<void()> then) {
    if (CaptureBackends::IsWaylandSession()) {
        WhenDesktopOwnsKey(CaptureBackends::ShortcutsProbe(), context, std::move(then));
    }
}

void WaylandNotice::WhenDesktopOwnsKey(PortalShortcutsProbe& probe, QObject* context,
                                       std::function<void()> then) {
    switch (probe.answer()) {
        case PortalShortcutsProbe::Answer::Lacking:
            then();
            return;
        case PortalShortcutsProbe::Answer::Offered:
            return;
        case PortalShortcutsProbe::Answer::Unknown:
            break;
    }
    // Queued: a message box runs an event loop of its own, not to be nested in the answer.
    QObject::connect(
        &probe, &PortalShortcutsProbe::answered, context,
        [then = std::move(then)](bool offered) {
            if (!offered) {
                then();
            }
        },
        Qt::QueuedConnection);
}

bool WaylandNotice::ShowAtStart(Settings& settings, bool applies, bool portal) {
    if (!applies || settings.values().hotKeyHelpShown) {
        return false;
    }
    // The flag is committed before the message box opens, so the notice counts as shown even if
    // the run ends while the box is up.
    Settings::Values v = settings.values();
    v.hotKeyHelpShown = true;
    settings.commit(v);
    s_shown = true;
    Prompts::instance().information(Text(portal), QStringLiteral("Shotwire"));
    return true;
}

bool WaylandNotice::ShowOnce() {
    // A notice already shown at start in this run, or a session where the portal binds the key,
    // shows nothing.
    if (s_shown || !Applies()) {
        return false;
    }
    s_shown = true;
    Prompts::instance().information(Text(CaptureBackends::HasPortal()), QStringLiteral("Shotwire"));
    return true;
}
