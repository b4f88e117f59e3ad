"""A headless Wayland desktop for end-to-end tests: sway, PipeWire and the desktop portals.

sway refuses to run as root, and CI runs as root, so the whole session (its own D-Bus session
bus, the compositor, the portals and the program) runs as an unprivileged user with a 0700
runtime folder of its own. The user is made when missing. The program is copied to where
that user can read it.
"""
import json
import os
import pwd
import shutil
import subprocess
import tempfile

from harness import ACCOUNT, make_mail_database, wait_until

USER = "shotwire-e2e"
PORTAL = "org.freedesktop.portal.Desktop"
WLR_SCREENSHOT = "/tmp/out.png"


def session_user():
    """The unprivileged user the session runs as: this one when not root, else USER."""
    if os.getuid() != 0:
        return pwd.getpwuid(os.getuid())
    try:
        return pwd.getpwnam(USER)
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin",
                        USER], check=True)
        return pwd.getpwnam(USER)


class Output:
    """One headless output: its mode in device pixels, its scale and its solid background."""

    def __init__(self, width, height, background, scale=1):
        self.width = width
        self.height = height
        self.background = background  # "#RRGGBB"
        self.scale = scale

    def logical_size(self):
        return self.width // self.scale, self.height // self.scale


class WaylandSession:
    def __init__(self, background, width=800, height=600, settings=None, outputs=None,
                 hide_windows=True):
        """One output of width x height in background, or the outputs given, left to right
        with their tops aligned. Windows go to a workspace not shown unless hide_windows is
        False."""
        self.hide_windows = hide_windows
        self.outputs = outputs or [Output(width, height, background)]
        self.background = self.outputs[0].background
        self.settings = settings or {}
        self.width = width
        self.height = height
        self.procs = []
        self.programs = []

    # -- set-up ----------------------------------------------------------------------------
    def __enter__(self):
        self.user = session_user()
        self.root = tempfile.mkdtemp(prefix="shotwire-wl-")
        os.chmod(self.root, 0o755)
        for sub in ("home", "config", "runtime", "tmp", "bin"):
            os.makedirs(self.path(sub), mode=0o700)
        settings = dict(ACCOUNT)
        settings["DataPath"] = self.path("home", "mail")
        settings.update(self.settings)
        make_mail_database(settings["DataPath"])
        self._write_settings(settings)
        self._write_sway_config()
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.path("home"),
            "USER": self.user.pw_name,
            "LOGNAME": self.user.pw_name,
            "XDG_CONFIG_HOME": self.path("config"),
            "XDG_RUNTIME_DIR": self.path("runtime"),
            "TMPDIR": self.path("tmp"),
            "XDG_CURRENT_DESKTOP": "sway",
            "XDG_SESSION_TYPE": "wayland",
            "WLR_BACKENDS": "headless",
            "WLR_HEADLESS_OUTPUTS": str(len(self.outputs)),
            "WLR_LIBINPUT_NO_DEVICES": "1",
            "WLR_RENDERER": "pixman",
            "LANG": "C.UTF-8",
        }
        self._chown(self.root)
        # xdg-desktop-portal-wlr has grim write every screenshot to this one path; one left by
        # another user could not be overwritten.
        if os.path.exists(WLR_SCREENSHOT):
            os.remove(WLR_SCREENSHOT)
        bus = self._start(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                           "--print-address=1"], stdout=subprocess.PIPE)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        self._start(["sway", "-c", self.path("sway.conf")])
        socket = wait_until(self._wayland_socket, 20)
        if not socket:
            raise RuntimeError("sway did not start: " + self._log("sway"))
        self.env["WAYLAND_DISPLAY"] = socket
        # What the bus starts on demand (a portal backend asked before it is up) must find
        # the compositor too.
        self._bus_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                       "org.freedesktop.DBus.UpdateActivationEnvironment",
                       "dict:string:string:WAYLAND_DISPLAY,%s" % socket)
        self._start(["pipewire"])
        if not wait_until(lambda: os.path.exists(self.path("runtime", "pipewire-0")), 20):
            raise RuntimeError("pipewire did not start:\n" + self.logs())
        # The backends first (wlr for the Screenshot, which needs PipeWire up, gtk for Access,
        # without which 1.16 does not offer the Screenshot portal), then the portal that
        # finds them by the session's desktop name.
        self._start(["/usr/libexec/xdg-desktop-portal-wlr"])
        self._start(["/usr/libexec/xdg-desktop-portal-gtk"])
        for backend in ("wlr", "gtk"):
            name = "org.freedesktop.impl.portal.desktop." + backend
            if not wait_until(lambda: self._has_owner(name), 20, interval=0.1):
                raise RuntimeError("%s did not appear on the session bus:\n%s" %
                                   (name, self.logs()))
        self._start(["/usr/libexec/xdg-desktop-portal"])
        if not wait_until(self._screenshot_portal_ready, 30, interval=0.1):
            raise RuntimeError("the Screenshot portal did not appear:\n" + self.logs())
        return self

    def __exit__(self, *exc):
        for proc in self.programs + list(reversed(self.procs)):
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            for pipe in (proc.stdin, proc.stdout):
                if pipe:
                    pipe.close()
        shutil.rmtree(self.root, ignore_errors=True)

    def _write_settings(self, values):
        folder = self.path("config", "Quillmark")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "Shotwire.conf"), "w") as f:
            f.write("[General]\n")
            for key, value in values.items():
                f.write("%s=%s\n" % (key, value))

    def _write_sway_config(self):
        with open(self.path("sway.conf"), "w") as f:
            x = 0
            for number, output in enumerate(self.outputs, 1):
                # Positions are in logical pixels: a scaled output takes less of the layout.
                f.write("output HEADLESS-%d mode %dx%d pos %d 0 scale %d bg %s solid_color\n" %
                        (number, output.width, output.height, x, output.scale,
                         output.background))
                x += output.logical_size()[0]
            if not self.hide_windows:
                # No title bars or borders, whose drawing can move a window's content after
                # it is mapped: a shown window fills its output from the first frame on.
                f.write("default_border none\ndefault_floating_border none\n")
                return
            # Every window goes to a workspace not shown, so a grab of the output holds the
            # background alone.
            f.write("for_window [title=\".*\"] move container to workspace 9\n")
            f.write("for_window [app_id=\".*\"] move container to workspace 9\n")

    def _chown(self, top):
        for folder, dirs, files in os.walk(top):
            for name in [folder] + [os.path.join(folder, n) for n in dirs + files]:
                os.chown(name, self.user.pw_uid, self.user.pw_gid)

    def _start(self, argv, stdout=None, extra_env=None, log_name=None):
        name = log_name or os.path.basename(argv[0])
        log = open(self.path("%s.log" % name), "wb")
        env = dict(self.env, **(extra_env or {}))
        proc = subprocess.Popen(argv, env=env, stdout=stdout or log, stderr=log,
                                user=self.user.pw_uid, group=self.user.pw_gid, extra_groups=[],
                                cwd=self.path("home"))
        log.close()
        self.procs.append(proc)
        return proc

    def _log(self, name):
        try:
            with open(self.path("%s.log" % name), errors="replace") as f:
                return f.read()[-2000:]
        except OSError:
            return ""

    def _wayland_socket(self):
        for name in sorted(os.listdir(self.path("runtime"))):
            if name.startswith("wayland-") and not name.endswith(".lock"):
                return name
        return None

    def _bus_call(self, dest, path, method, *args):
        return self.run(["dbus-send", "--session", "--print-reply", "--dest=" + dest, path,
                         method] + list(args))

    def _has_owner(self, name):
        return "boolean true" in self._bus_call(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
            "string:" + name).stdout

    def _screenshot_portal_ready(self):
        reply = self._bus_call(PORTAL, "/org/freedesktop/portal/desktop",
                               "org.freedesktop.DBus.Properties.Get",
                               "string:org.freedesktop.portal.Screenshot", "string:version")
        return "uint32" in reply.stdout

    # -- helpers ---------------------------------------------------------------------------
    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def temp_folder(self):
        return self.path("tmp", "shotwire-%d" % self.user.pw_uid)

    def run(self, argv, timeout=20):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=timeout,
                              user=self.user.pw_uid, group=self.user.pw_gid, extra_groups=[],
                              cwd=self.path("home"))

    def install_program(self, binary):
        """Copies the program, with what lies beside it, where the session's user can run it."""
        folder = os.path.dirname(binary)
        for name in (os.path.basename(binary), "shotwire-bin", "ztv_zip.sfx"):
            if os.path.exists(os.path.join(folder, name)):
                target = self.path("bin", name)
                shutil.copy(os.path.join(folder, name), target)
                os.chown(target, self.user.pw_uid, self.user.pw_gid)
                os.chmod(target, 0o755)
        suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
        shutil.copy(suppressions, self.path("bin", "lsan.supp"))
        os.chmod(self.path("bin", "lsan.supp"), 0o644)
        self.binary = self.path("bin", os.path.basename(binary))
        return self.binary

    def instance_socket(self):
        return self.path("runtime", "shotwire.sock")

    def program_env(self):
        env = dict(self.env)
        env["QT_QPA_PLATFORM"] = "wayland"
        # Read only by a sanitizer build of the program.
        env["LSAN_OPTIONS"] = "suppressions=%s:print_suppressions=0" % self.path("bin",
                                                                                "lsan.supp")
        for name in ("WLR_BACKENDS", "WLR_HEADLESS_OUTPUTS", "WLR_LIBINPUT_NO_DEVICES",
                     "WLR_RENDERER"):
            env.pop(name)
        return env

    def start_program(self, *args):
        log = open(self.path("program.log"), "ab")
        proc = subprocess.Popen([self.binary] + list(args), env=self.program_env(), stdout=log,
                                stderr=log, user=self.user.pw_uid, group=self.user.pw_gid,
                                extra_groups=[], cwd=self.path("home"))
        log.close()
        self.programs.append(proc)
        return proc

    def run_program(self, *args, timeout=20):
        return subprocess.run([self.binary] + list(args), env=self.program_env(),
                              capture_output=True, text=True, timeout=timeout,
                              user=self.user.pw_uid, group=self.user.pw_gid, extra_groups=[],
                              cwd=self.path("home"))

    def start_tray(self):
        """A StatusNotifierItem watcher with a host, as a desktop's tray has; started before
        the program, which looks for one once at start."""
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sni_tray.py")
        self.tray_script = self.path("bin", "sni_tray.py")
        shutil.copy(script, self.tray_script)
        os.chown(self.tray_script, self.user.pw_uid, self.user.pw_gid)
        tray = self._start(["/usr/bin/python3", self.tray_script, "watch"],
                           stdout=subprocess.PIPE)
        if tray.stdout.readline().decode().strip() != "ready":
            raise RuntimeError("the tray did not start:\n" + self._log("python3"))
        return tray

    def start_kwin_screenshot(self, mode):
        """KWin's screenshot service as kwin_screenshot2.py scripts it (see there); returns
        the file its calls' options are written to."""
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "kwin_screenshot2.py")
        target = self.path("bin", "kwin_screenshot2.py")
        shutil.copy(script, target)
        os.chown(target, self.user.pw_uid, self.user.pw_gid)
        calls = self.path("tmp", "kwin-calls.log")
        kwin = self._start(["/usr/bin/python3", target, mode, calls], stdout=subprocess.PIPE)
        if kwin.stdout.readline().decode().strip() != "ready":
            raise RuntimeError("the KWin stand-in did not start:\n" + self._log("python3"))
        return calls

    def start_input(self):
        """A virtual mouse and keyboard (see virtual_input.py); gives its command function."""
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "virtual_input.py")
        target = self.path("bin", "virtual_input.py")
        shutil.copy(script, target)
        os.chown(target, self.user.pw_uid, self.user.pw_gid)
        log = open(self.path("virtual_input.log"), "wb")
        proc = subprocess.Popen(["/usr/bin/python3", target], env=self.env,
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log,
                                text=True, user=self.user.pw_uid, group=self.user.pw_gid,
                                extra_groups=[], cwd=self.path("home"))
        log.close()
        self.procs.append(proc)
        if proc.stdout.readline().strip() != "ready":
            raise RuntimeError("the virtual input did not start:\n" + self._log("virtual_input"))

        def command(line):
            proc.stdin.write(line + "\n")
            proc.stdin.flush()
            if proc.stdout.readline().strip() != "ok":
                raise RuntimeError("the virtual input failed at %r:\n%s" %
                                   (line, self._log("virtual_input")))
        return command

    def tray(self, *args):
        return self.run(["/usr/bin/python3", self.tray_script] + list(args))

    def windows(self):
        """The titles of the windows the compositor has mapped, on any workspace."""
        return [title for title, _ in self.window_rects()]

    def focused_window(self):
        """The title of the window the compositor gives the keyboard to, or None."""
        focused = [title for title, _, has_focus in self._windows() if has_focus]
        return focused[0] if focused else None

    def window_rects(self):
        """(title, (x, y, width, height) of its content in logical pixels of the layout) of
        each window the compositor has mapped."""
        return [(title, rect) for title, rect, _ in self._windows()]

    def screen_still(self):
        """Whether the screen is as it was when last asked (grim's pictures of it are the
        same): for wait_until, so a window's first layouts are over before a click."""
        shot = self.path("tmp", "still.png")
        if self.run(["grim", shot]).returncode != 0:
            return False
        with open(shot, "rb") as f:
            picture = f.read()
        os.remove(shot)
        still = picture == getattr(self, "_last_screen", None)
        self._last_screen = picture
        return still

    def _windows(self):
        sockets = [n for n in os.listdir(self.path("runtime")) if n.startswith("sway-ipc.")]
        if not sockets:
            return []
        env = dict(self.env, SWAYSOCK=self.path("runtime", sockets[0]))
        tree = subprocess.run(["swaymsg", "-r", "-t", "get_tree"], env=env, capture_output=True,
                              text=True, timeout=20, user=self.user.pw_uid,
                              group=self.user.pw_gid, extra_groups=[])
        titles = []

        def walk(node):
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                outer, inner = node["rect"], node["window_rect"]
                titles.append((node.get("name") or "",
                               (outer["x"] + inner["x"], outer["y"] + inner["y"],
                                inner["width"], inner["height"]), node.get("focused")))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        if tree.returncode == 0:
            walk(json.loads(tree.stdout))
        return titles

    def program_log(self):
        return self._log("program")

    def logs(self):
        """The end of every log of the session, for a failure's message."""
        names = ["program", "virtual_input", "dbus-daemon", "sway", "xdg-desktop-portal",
                 "xdg-desktop-portal-wlr", "xdg-desktop-portal-gtk", "pipewire"]
        return "\n".join("== %s\n%s" % (name, self._log(name)) for name in names)
