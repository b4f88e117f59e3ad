"""Runs the real shotwire program on a private X server for end-to-end tests.

Each Session has its own Xvfb (-noreset), openbox (for _NET_ACTIVE_WINDOW and frames), trayer
(a tray host) and a fresh HOME / XDG folders / TMPDIR, so no test touches the user's files.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

BINARY = os.environ.get("SHOTWIRE_BINARY", "")

# A mail account that can send, so the start-up check does not open the Properties dialog.
ACCOUNT = {
    "AccountCount": 1,
    "AccountSelected": 0,
    "EmailAccount_0": "Test",
    "SMTPServer_0": "127.0.0.1",
    "FromName_0": "Tester",
    "FromEmail_0": "tester@example.com",
}


# The mail database as the program lays it out, written by hand so a session starts as a
# returning user's would.
MAIL_SCHEMA = """
CREATE TABLE Recipient (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, Name TEXT, Address TEXT,
  Selected BOOLEAN);
CREATE TABLE Outbox (ID INTEGER NOT NULL UNIQUE, "From" TEXT, Too TEXT, Subject TEXT, Body TEXT,
  Date DATETIME, Size INTEGER);
CREATE TABLE Sent (ID INTEGER NOT NULL UNIQUE, "From" TEXT, Too TEXT, Subject TEXT, Body TEXT,
  Date DATETIME, Size INTEGER);
CREATE TABLE Attachment (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, EmailID INTEGER,
  AttachmentFileName TEXT, AttachmentBody BLOB);
CREATE INDEX AttachmentEmailID ON Attachment (EmailID);
CREATE TABLE MessageSequence (LastID INTEGER NOT NULL);
INSERT INTO MessageSequence (LastID) VALUES (0);
"""


def make_mail_database(folder):
    os.makedirs(folder, mode=0o700, exist_ok=True)
    subprocess.run(["sqlite3", os.path.join(folder, "Shotwire.db")], input=MAIL_SCHEMA,
                   text=True, check=True)


def wait_until(predicate, timeout=10.0, interval=0.05):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    return predicate()


class Session:
    def __init__(self, width=1280, height=800, settings=None, with_account=True, screens=None,
                 accessible=False, tray=True):
        # tray: False leaves trayer out, for a desktop without a system tray.
        self.tray = tray
        # accessible: a session bus with the AT-SPI registry, and the program exposing its
        # controls there, so a test can find a control by its accessible name.
        self.accessible = accessible
        # screens: monitors side by side, left to right, as (width, height) pairs; the
        # desktop is then their bounding box and width/height are ignored.
        self.screens = list(screens or [])
        if self.screens:
            width = sum(w for w, _ in self.screens)
            height = max(h for _, h in self.screens)
        self.width = width
        self.height = height
        self.settings = dict(ACCOUNT) if with_account else {}
        self.settings.update(settings or {})
        self.procs = []
        self.programs = []
        self.xvfb = None

    # -- set-up ----------------------------------------------------------------------------
    def __enter__(self):
        try:
            return self._set_up()
        except BaseException:
            # __exit__ is not called for a failed __enter__: the servers started so far
            # would outlive the test.
            self.__exit__(*sys.exc_info())
            raise

    def _set_up(self):
        self.root = tempfile.mkdtemp(prefix="shotwire-e2e-")
        for sub in ("home", "config", "runtime", "tmp"):
            os.makedirs(os.path.join(self.root, sub), mode=0o700)
        if self.settings and "DataPath" not in self.settings:
            # A user who has run the program before has a mail database in a folder of theirs.
            self.settings["DataPath"] = self.path("home", "mail")
            make_mail_database(self.settings["DataPath"])
        self.env = dict(os.environ)
        self.env.update({
            "HOME": self.path("home"),
            "XDG_CONFIG_HOME": self.path("config"),
            "XDG_RUNTIME_DIR": self.path("runtime"),
            "TMPDIR": self.path("tmp"),
            "DBUS_SESSION_BUS_ADDRESS": "disabled:",
            "QT_QPA_PLATFORM": "xcb",
        })
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("QT_QPA_PLATFORMTHEME", None)
        if self.settings:
            self.write_settings(self.settings)
        self.display = self._start_xvfb()
        self.env["DISPLAY"] = ":%d" % self.display
        if not wait_until(lambda: self.run(["xdpyinfo"]).returncode == 0, 10):
            raise RuntimeError("Xvfb did not start")
        self._make_monitors()
        if self.accessible:
            self._start_accessibility_bus()
        self._start(["openbox", "--sm-disable"])
        # The window manager names its check window once it redirects the screen's windows
        # to itself; xprop prints the property's name whether or not it is set. A window
        # mapped before that is never framed, and a tray panel mapped before it takes no
        # clicks the usual way.
        if not wait_until(lambda: "window id #" in self.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).stdout, 30):
            raise RuntimeError("openbox did not start")
        if self.tray:
            self._start(["trayer", "--edge", "bottom", "--align", "right", "--widthtype",
                         "pixel", "--width", "200", "--height", "24", "--SetDockType", "true"])
            if not wait_until(self.tray_host_present, 10):
                # Now and then (4 sessions in 40 on a busy machine) openbox leaves trayer's
                # panel unmanaged and unmapped while it sits idle, the panel's map request
                # lost between trayer and openbox. Asked again, openbox takes the panel.
                for panel in self.run(["xdotool", "search", "--class", "^trayer$"]).stdout.split():
                    self.run(["xdotool", "windowmap", panel])
                if not wait_until(self.tray_host_present, 20):
                    raise RuntimeError("trayer did not start")
        return self

    def _start_accessibility_bus(self):
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               text=True)
        self.procs.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self._start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])

    def _make_monitors(self):
        """Splits the one Xvfb screen into RandR monitors. (Xvfb's +xinerama lays every
        -screen at 0,0, so the root stays as small as one screen; monitors of RandR 1.5
        give one large root cut into heads, as the X servers of real desks do.)"""
        if not self.screens:
            return
        x = 0
        for index, (w, h) in enumerate(self.screens):
            # The first takes the server's one output, replacing its automatic monitor.
            output = "screen" if index == 0 else "none"
            geometry = "%d/%dx%d/%d+%d+0" % (w, w * 254 // 960, h, h * 254 // 960, x)
            result = self.run(["xrandr", "--setmonitor", "shotwire%d" % index, geometry,
                               output])
            if result.returncode != 0:
                raise RuntimeError("xrandr --setmonitor failed: " + result.stderr)
            x += w
        listed = self.run(["xrandr", "--listmonitors"]).stdout
        if not listed.startswith("Monitors: %d" % len(self.screens)):
            raise RuntimeError("the monitors were not made: " + listed)

    def __exit__(self, exc_type, exc, tb):
        display = getattr(self, "display", None)
        if exc_type is not None and display is not None:
            self._tell_state()
        killed_server = False
        for proc in self.programs + list(reversed(self.procs)):
            if proc.poll() is None and proc is self.xvfb:
                # Asked to stop, the server removes its own lock and socket. Removed from
                # here later, they could already be another session's, which took the
                # number in between: its clients would then reach a third session's server.
                proc.terminate()
                try:
                    proc.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    killed_server = True
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            if exc_type is not None and proc in self.programs and proc.stderr:
                sys.stderr.write("--- the program's stderr (pid %d, status %s):\n%s\n"
                                 % (proc.pid, proc.returncode, proc.stderr.read()[-8000:]))
            for stream in (proc.stdout, proc.stderr):
                if stream:
                    stream.close()
        # A killed Xvfb leaves its lock and socket behind; left there, they would use up the
        # display numbers over a few hundred sessions.
        if killed_server and display is not None:
            for leftover in ("/tmp/.X%d-lock" % display, "/tmp/.X11-unix/X%d" % display):
                try:
                    os.remove(leftover)
                except FileNotFoundError:
                    pass
        if getattr(self, "root", None):
            shutil.rmtree(self.root, ignore_errors=True)

    def _tell_state(self):
        """What the desktop looked like when a test failed: a flaky failure is seldom seen
        again, and the test's own message says only what was missing."""
        try:
            tree = self.run(["xwininfo", "-root", "-tree"]).stdout
            visible = self.run(["xdotool", "search", "--onlyvisible", "--name", "."]).stdout
            visible += " pointer: " + self.run(["xdotool", "getmouselocation"]).stdout
        except (OSError, subprocess.TimeoutExpired) as error:
            tree, visible = "(not read: %s)" % error, ""
        sys.stderr.write("--- display :%d at the failure; visible windows: %s\n%s\n"
                         % (self.display, " ".join(visible.split()), tree))

    def _start_xvfb(self):
        """Starts Xvfb on a display number it claims itself: sessions of other test runs on
        the machine start at the same time, and a number seen free here could be taken by one
        of them before this server takes it (the program would then meet that run's
        desktop, tray and all)."""
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten",
                                 "tcp", "-screen", "0", "%dx%dx24" % (self.width, self.height)],
                                env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, pass_fds=(write_end,))
        self.procs.append(xvfb)
        self.xvfb = xvfb
        os.close(write_end)
        with os.fdopen(read_end) as told:
            number = told.readline().strip()
        if not number.isdigit():
            raise RuntimeError("Xvfb did not start")
        return int(number)

    def _start(self, argv):
        proc = subprocess.Popen(argv, env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.procs.append(proc)
        return proc

    # -- helpers ---------------------------------------------------------------------------
    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def settings_file(self):
        return self.path("config", "Quillmark", "Shotwire.conf")

    def write_settings(self, values):
        os.makedirs(os.path.dirname(self.settings_file()), exist_ok=True)
        with open(self.settings_file(), "w") as f:
            f.write("[General]\n")
            for key, value in values.items():
                f.write("%s=%s\n" % (key, value))

    def temp_folder(self):
        return self.path("tmp", "shotwire-%d" % os.getuid())

    def run(self, argv, timeout=10):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True,
                              timeout=timeout)

    def start_program(self, *args):
        proc = subprocess.Popen([BINARY] + list(args), env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.programs.append(proc)
        return proc

    def run_program(self, *args, timeout=10):
        return self.run([BINARY] + list(args), timeout=timeout)

    def visible_windows(self, name="^Shotwire$"):
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", name]).stdout
        return [int(w) for w in out.split()]

    def tray_host_present(self):
        """Whether trayer's panel is on the screen: it shows the panel once it holds the
        tray, and the program decides at start whether its window may hide in a tray."""
        return bool(self.run(["xdotool", "search", "--onlyvisible", "--class", "^trayer$"])
                    .stdout.split())

    def tray_icons(self):
        """Names of the windows docked in trayer's panel."""
        tree = self.run(["xwininfo", "-root", "-tree"]).stdout.splitlines()
        names = []
        inside = None
        for line in tree:
            indent = len(line) - len(line.lstrip())
            if '"panel"' in line and "trayer" in line:
                inside = indent
                continue
            if inside is not None:
                if indent <= inside:
                    inside = None
                elif '"' in line:
                    names.append(line.split('"')[1])
        return names

    def tray_icon_position(self):
        """A point inside the program's icon in trayer's panel, or None while it is not docked
        and shown. trayer may lay its icons out again as they dock, so a position is read
        afresh before every click."""
        for line in self.run(["xwininfo", "-root", "-tree"]).stdout.splitlines():
            if '"Shotwire": ("shotwire"' not in line or "x22+" not in line:
                continue
            window = line.split()[0]
            if "IsViewable" not in self.run(["xwininfo", "-id", window]).stdout:
                continue
            x, y = [int(v) for v in line.split()[-1].lstrip("+").split("+")]
            return x + 8, y + 8
        return None

    def tray_menu(self):
        """The geometry (x, y, width, height) of the program's open tray menu, or None."""
        found = self.run(["xdotool", "search", "--onlyvisible", "--class", "shotwire"])
        for window in found.stdout.split():
            geometry = self.run(["xdotool", "getwindowgeometry", window]).stdout
            try:
                x, y = [int(v) for v in geometry.split("Position: ")[1].split()[0].split(",")]
                width, height = [int(v) for v in
                                 geometry.split("Geometry: ")[1].split()[0].split("x")]
            except (IndexError, ValueError):
                continue  # gone meanwhile
            if height > 40:  # a menu of entries, not the icon's own window
                return x, y, width, height
        return None

    def open_tray_menu(self):
        """Right-clicks the tray icon until its menu is up and sized, and returns the menu's
        geometry. A busy machine may drop a click or map the menu late."""
        for _ in range(3):
            position = wait_until(self.tray_icon_position, 5)
            if not position:
                continue
            self.xdotool("mousemove", str(position[0]), str(position[1]), "click", "3")
            menu = wait_until(self.tray_menu, 5)
            if menu:
                time.sleep(0.3)  # the menu takes keys once it has the keyboard grab
                return menu
        raise AssertionError("the tray menu did not open; the icon was at %s"
                             % (self.tray_icon_position(),))

    def main_window_shown(self):
        return bool(self.visible_windows())

    def xdotool(self, *args):
        return self.run(["xdotool"] + list(args))

    def close_window(self, window):
        """Asks the window manager to close the window, as the close box would."""
        self.run(["xdotool", "windowactivate", "--sync", str(window)])
        return self.run(["xdotool", "key", "--window", str(window), "alt+F4"])

    def box_text(self, window):
        """A message box's title, text and buttons, as its Ctrl+C puts them on the clipboard;
        empty when the window is no message box."""
        try:
            # A window under a modal box never becomes active: it is no box, and no wait.
            self.run(["xdotool", "windowactivate", "--sync", str(window)], timeout=3)
            self.run(["xdotool", "key", "ctrl+c"])
            return self.run(["xclip", "-selection", "clipboard", "-o"], timeout=5).stdout
        except subprocess.TimeoutExpired:
            return ""

    def box_saying(self, text, timeout=15, name="^Shotwire$"):
        """The visible message box titled like `name` whose text holds `text`, or None."""
        def find():
            for window in self.visible_windows(name):
                said = self.box_text(window)
                if text in said:
                    self.last_box_text = said  # read once: a slow program may not copy twice
                    return window
            return None
        return wait_until(find, timeout, interval=0.3)

    def find_accessible(self, name, role="", timeout=15, window=""):
        """The screen rectangles (x, y, width, height) of the controls a screen reader knows
        by that name and role (in the window of that title); waits until there is one."""
        assert self.accessible, "the session was not started with accessible=True"
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "accessible.py")

        def find():
            out = self.run(["/usr/bin/python3", script, name, role, window], timeout=30).stdout
            return [tuple(int(v) for v in line.split("\t")[2].split())
                    for line in out.splitlines() if line.count("\t") == 2]
        return wait_until(find, timeout, interval=0.3)

    def click_accessible(self, name, role="push button", timeout=15, window=""):
        """Clicks the middle of the one control of that name and role (in that window)."""
        found = self.find_accessible(name, role, timeout, window)
        if len(found) != 1:
            raise AssertionError("%d controls named %r (%s)" % (len(found), name, role))
        x, y, w, h = found[0]
        self.xdotool("mousemove", str(x + w // 2), str(y + h // 2), "click", "1")

    def choose_menu(self, menu, item, window="Shotwire"):
        """Opens the menu bar's menu of that title in the window and clicks its item of that
        name, both found by their accessible names."""
        self.click_accessible(menu, "menu item", window=window)
        self.click_accessible(item, "menu item", window=window)

    def terminate(self, proc, sig=signal.SIGTERM, timeout=10):
        proc.send_signal(sig)
        return proc.wait(timeout=timeout)


def main(**options):
    """Runs a suite's tests; --binary=PATH names the program (ctest passes the built one)."""
    global BINARY
    for arg in list(sys.argv[1:]):
        if arg.startswith("--binary="):
            BINARY = arg.split("=", 1)[1]
            sys.argv.remove(arg)
    unittest.main(**options)
