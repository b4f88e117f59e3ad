"""A headless KDE Plasma desktop for end-to-end tests: KWin on its virtual backend (with
kglobalaccel inside it, as Plasma 5 runs it on Wayland), KDE's portal backend and the desktop
portal choosing it by the session's desktop name.

As with sway (see wayland_session.py) the whole session runs as an unprivileged user on a
session bus of its own. The program is copied where that user can run it, and it is made known
to KWin by its desktop entry, as an installed copy is.
"""
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

from wayland_session import PORTAL, WaylandSession, session_user
from harness import ACCOUNT, make_mail_database, wait_until

SOCKET = "wayland-kde"
PORTAL_KDE = "org.freedesktop.impl.portal.desktop.kde"
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")
APP_ID = "com.quillmark.Shotwire"


def portal_kde_program():
    """Where the KDE backend lives: the bus starts it from there, and its place is arch-bound."""
    with open("/usr/share/dbus-1/services/%s.service" % PORTAL_KDE) as f:
        for line in f:
            if line.startswith("Exec="):
                return line[len("Exec="):].split()[0]
    raise RuntimeError("the KDE portal names no program")


class KdeSession(WaylandSession):
    def __init__(self, width=800, height=600, settings=None, accessible=False):
        """accessible: an AT-SPI registry on the session bus and the program's controls on it,
        so a test can work them by their accessible names (accessible_action.py)."""
        super().__init__("#000000", width, height, settings)
        self.accessible = accessible

    # -- set-up ----------------------------------------------------------------------------
    def __enter__(self):
        try:
            return self._set_up()
        except BaseException:
            # __exit__ is not called for a failed __enter__: what was started would outlive
            # the test.
            self.__exit__(*sys.exc_info())
            raise

    def _set_up(self):
        self.root = tempfile.mkdtemp(prefix="shotwire-kde-")
        self.user = session_user()
        os.chmod(self.root, 0o755)
        # KDE's Screenshot portal saves each picture in the user's Pictures folder, and the grab
        # fails without one.
        for sub in ("home", "home/Pictures", "config", "runtime", "tmp", "bin",
                    "data/applications"):
            os.makedirs(self.path(sub), mode=0o700)
        settings = dict(ACCOUNT)
        settings["DataPath"] = self.path("home", "mail")
        settings.update(self.settings)
        make_mail_database(settings["DataPath"])
        self._write_settings(settings)
        # Debian's kwin_wayland carries the file capability CAP_SYS_RESOURCE, which a
        # container's bounding set may lack: exec then fails with EPERM. A copy carries none.
        shutil.copy("/usr/bin/kwin_wayland", self.path("bin", "kwin_wayland"))
        os.chmod(self.path("bin", "kwin_wayland"), 0o755)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.path("home"),
            "USER": self.user.pw_name,
            "LOGNAME": self.user.pw_name,
            "XDG_CONFIG_HOME": self.path("config"),
            "XDG_DATA_HOME": self.path("data"),
            "XDG_DATA_DIRS": "/usr/local/share:/usr/share",
            "XDG_CACHE_HOME": self.path("home", "cache"),
            "XDG_RUNTIME_DIR": self.path("runtime"),
            "TMPDIR": self.path("tmp"),
            "XDG_CURRENT_DESKTOP": "KDE",
            "XDG_SESSION_TYPE": "wayland",
            "LANG": "C.UTF-8",
        }
        self._chown(self.root)
        bus = self._start(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                           "--print-address=1"], stdout=subprocess.PIPE)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        # The fake input device (kde_desk.py press) is offered only to trusted clients.
        self._start([self.path("bin", "kwin_wayland"), "--virtual", "--socket", SOCKET,
                     "--width", str(self.width), "--height", str(self.height)],
                    extra_env={"KWIN_WAYLAND_NO_PERMISSION_CHECKS": "1"})
        if not wait_until(lambda: os.path.exists(self.path("runtime", SOCKET)), 30):
            raise RuntimeError("kwin_wayland did not start:\n" + self.logs())
        for name in ("org.kde.kglobalaccel", "org.kde.KWin.ScreenShot2"):
            if not wait_until(lambda: self._has_owner(name), 30, interval=0.1):
                raise RuntimeError("KWin did not claim %s:\n%s" % (name, self.logs()))
        self.env["WAYLAND_DISPLAY"] = SOCKET
        self._bus_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                       "org.freedesktop.DBus.UpdateActivationEnvironment",
                       "dict:string:string:WAYLAND_DISPLAY,%s,QT_QPA_PLATFORM,wayland" % SOCKET)
        # Its log tells what it was asked, for a failure's message.
        self._start([portal_kde_program()],
                    extra_env={"QT_QPA_PLATFORM": "wayland", "QT_LOGGING_RULES": "xdp-kde*=true"})
        if not wait_until(lambda: self._has_owner(PORTAL_KDE), 30, interval=0.1):
            raise RuntimeError("%s did not appear on the session bus:\n%s" %
                               (PORTAL_KDE, self.logs()))
        self._start(["/usr/libexec/xdg-desktop-portal"])
        # Asked before it owns its name, the bus would start a second portal of its own.
        if not wait_until(lambda: self._has_owner(PORTAL), 30, interval=0.1) or \
                not wait_until(self._shortcuts_portal_ready, 30, interval=0.1):
            raise RuntimeError("the GlobalShortcuts portal did not appear:\n" + self.logs())
        self._install_helper("virtual_input.py")
        self.desk = self._install_helper("kde_desk.py")
        if self.accessible:
            self._start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
            self.action_script = self._install_helper("accessible_action.py")
        return self

    def __exit__(self, *exc):
        super().__exit__(*exc)
        # What the bus started (the document portal, say) ends only once the bus is gone,
        # and may write to the runtime folder until then.
        wait_until(lambda: not self._root_remains(), 10, interval=0.1)

    def _root_remains(self):
        shutil.rmtree(self.root, ignore_errors=True)
        return os.path.exists(self.root)

    def _install_helper(self, name):
        target = self.path("bin", name)
        shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), name), target)
        os.chmod(target, 0o644)
        return target

    def _shortcuts_portal_ready(self):
        reply = self._bus_call(PORTAL, "/org/freedesktop/portal/desktop",
                               "org.freedesktop.DBus.Properties.Get",
                               "string:org.freedesktop.portal.GlobalShortcuts", "string:version")
        return "uint32" in reply.stdout

    # -- helpers ---------------------------------------------------------------------------
    def program_env(self):
        env = dict(self.env)
        env["QT_QPA_PLATFORM"] = "wayland"
        if self.accessible:
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        # Read only by a sanitizer build of the program.
        env["LSAN_OPTIONS"] = "suppressions=%s:print_suppressions=0" % self.path("bin",
                                                                                "lsan.supp")
        return env

    def shortcuts(self, action=None, active=None):
        """The global shortcuts kglobalaccel holds (see kde_desk.py), of that action and
        activity when given."""
        result = self.run(["/usr/bin/python3", self.desk, "shortcuts"])
        if result.returncode != 0:
            raise RuntimeError("kglobalaccel was not read: " + result.stderr)
        return [s for s in json.loads(result.stdout)
                if (action is None or s["action"] == action) and
                (active is None or s["active"] == active)]

    def press(self, *codes):
        """The keys of these evdev codes pressed together on the compositor's keyboard."""
        result = self.run(["/usr/bin/python3", self.desk, "press"] + [str(c) for c in codes])
        if result.returncode != 0:
            raise RuntimeError("the keys were not pressed: " + result.stderr)

    def act(self, name, role, action, window="", timeout=20):
        """Does the action of the program's control of that name and role (in that window),
        once there is one (see accessible_action.py)."""
        argv = ["/usr/bin/python3", self.action_script, name, role, action, window]
        deadline = time.monotonic() + timeout
        result = self.run(argv, timeout=30)
        while result.returncode != 0 and time.monotonic() < deadline:
            time.sleep(0.3)
            result = self.run(argv, timeout=30)
        if result.returncode != 0:
            raise AssertionError("%s %r: %s" % (role, name, result.stderr.strip()))

    def act_without_waiting(self, name, role, action, window=""):
        """The same, for an action whose answer comes only later (one that opens a modal
        dialog answers when the dialog closes); stopped with the session."""
        return self._start(["/usr/bin/python3", self.action_script, name, role, action,
                            window], log_name="accessible_action")

    def install_desktop_entries(self):
        """The program's desktop entries where an installed copy's are, the hidden one naming
        this copy of the program proper as the install step names the installed one: KWin
        trusts a caller by the entry whose Exec is the caller's own executable."""
        folder = os.path.join(DATA, "desktop")
        for name in (APP_ID + ".desktop", APP_ID + ".WindowPicture.desktop.in"):
            with open(os.path.join(folder, name)) as f:
                text = f.read().replace("@SHOTWIRE_PROGRAM@", self.path("bin", "shotwire-bin"))
            target = self.path("data", "applications", name[:-len(".in")]
                               if name.endswith(".in") else name)
            with open(target, "w") as f:
                f.write(text)
            os.chown(target, self.user.pw_uid, self.user.pw_gid)

    def show_pattern_window(self):
        """A window of pattern_window.py's pixels, which KWin makes the active one."""
        self._install_helper("pattern_window.py")
        window = self._start(["/usr/bin/python3", self.path("bin", "pattern_window.py")],
                             stdout=subprocess.PIPE, log_name="pattern_window")
        ready, _, _ = select.select([window.stdout], [], [], 30)
        if not ready or window.stdout.readline().decode().strip() != "ready":
            raise RuntimeError("the pattern window was not shown:\n" +
                               self._log("pattern_window"))
        return window

    def logs(self):
        names = ["program", "dbus-daemon", "kwin_wayland", "xdg-desktop-portal-kde",
                 "xdg-desktop-portal"]
        return "\n".join("== %s\n%s" % (name, self._log(name)) for name in names)
