#!/usr/bin/python3
"""Whole-process grab in a Wayland session, where the desktop's screenshot portal copies the
screen: with Shotwire running, `shotwire --grab=screen` hands the grab to the running copy;
timed from the call until the grab's document is complete on disk. Against `grim` writing a PNG
(what the wlr portal itself runs; Debian's grim has no JPEG) until its file is written, and
against a bare portal call (bare_portal_call.py: ask the portal, decode its PNG, as a whole
process), alternating in the same run.

Usage: bench/capture/wayland_portal_grab.py <path-to-shotwire> [runs]
Runs headless sway with PipeWire and the portals as an unprivileged user (see
tests/e2e/wayland_session.py; as root, that user is made when missing) at 1920x1080 and
3840x2160, on a solid background. Prints medians and spread in ms.
"""
import os
import shutil
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
from harness import wait_until  # noqa: E402
from wayland_session import WaylandSession  # noqa: E402


def documents(folder):
    if not os.path.isdir(folder):
        return set()
    return set(name for name in os.listdir(folder) if name.endswith(".sw"))


def measure(binary, width, height, runs):
    grabs, grims, bares, calls = [], [], [], []
    with WaylandSession("#336699", width, height) as s:
        s.install_program(binary)
        s.bare_script = s.path("bin", "bare_portal_call.py")
        shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                 "bare_portal_call.py"), s.bare_script)
        os.chown(s.bare_script, s.user.pw_uid, s.user.pw_gid)
        s.start_program()
        if not wait_until(lambda: os.path.exists(s.instance_socket()), 30):
            raise RuntimeError("the program did not start:\n" + s.logs())
        time.sleep(1.0)  # the program settles, as before a user's first grab
        folder = s.temp_folder()
        target = s.path("tmp", "grim.png")
        for _ in range(runs):
            before = documents(folder)
            t1 = time.monotonic()
            s.run_program("--grab=screen")
            while not (documents(folder) - before):
                if time.monotonic() - t1 > 30:
                    raise RuntimeError("no document within 30 s:\n" + s.logs())
                time.sleep(0.001)
            grabs.append((time.monotonic() - t1) * 1000.0)
            time.sleep(1.0)  # a user's pace between two grabs
            t2 = time.monotonic()
            if s.run(["grim", target]).returncode != 0 or not os.path.exists(target):
                raise RuntimeError("grim wrote nothing")
            grims.append((time.monotonic() - t2) * 1000.0)
            time.sleep(1.0)
            t3 = time.monotonic()
            bare = s.run(["/usr/bin/python3", s.bare_script])
            bares.append((time.monotonic() - t3) * 1000.0)
            size, _, inside = bare.stdout.strip().partition(" ")
            if bare.returncode != 0 or size != "%dx%d" % (width, height):
                raise RuntimeError("the bare portal call failed: " + bare.stdout + bare.stderr)
            calls.append(float(inside))
    return grabs, grims, bares, calls


def spread(values):
    return "median %.1f, min %.1f, max %.1f" % (statistics.median(values), min(values),
                                                max(values))


def main():
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    for width, height in ((1920, 1080), (3840, 2160)):
        grabs, grims, bares, calls = measure(binary, width, height, runs)
        print("%dx%d: shotwire --grab=screen (portal) %s ms; bare portal call, whole process "
              "%s ms, from its bus connection %s ms; grim (PNG) %s ms; ours / bare call %.2f" %
              (width, height, spread(grabs), spread(bares), spread(calls), spread(grims),
               statistics.median(grabs) / statistics.median(calls)))


if __name__ == "__main__":
    main()
