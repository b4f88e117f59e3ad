#!/usr/bin/python3
"""Whole-process grab as a desktop key bound to the command line meets it: with Shotwire
running in the tray, `shotwire --grab=screen` is called and hands the grab to the running
copy; timed from the call until the grab's document is complete on disk (it appears under its
name only once it is whole). Against `scrot -o -q 50` until its file is written, alternating
in the same run and on the same X server.

Usage: bench/capture/whole_process_grab.py <path-to-shotwire> [runs]
Runs under Xvfb with openbox and trayer at 1920x1080 and 3840x2160 (24-bit) in a fresh session
(private HOME, config and TMPDIR). Prints medians and spread in ms.
"""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import harness  # noqa: E402
from harness import Session  # noqa: E402


def documents(folder):
    return set(name for name in os.listdir(folder) if name.endswith(".sw"))


def measure(width, height, runs):
    grabs, scrots = [], []
    with Session(width, height) as s:
        proc = s.start_program()
        t0 = time.monotonic()
        while "Shotwire" not in s.tray_icons():
            if time.monotonic() - t0 > 30:
                raise RuntimeError("no tray icon within 30 s")
            time.sleep(0.01)
        time.sleep(1.0)  # the program settles in the tray, as before a user's first grab
        folder = s.temp_folder()
        target = s.path("tmp", "scrot.jpg")
        for _ in range(runs):
            before = documents(folder)
            t1 = time.monotonic()
            client = s.start_program("--grab=screen")
            while not (documents(folder) - before):
                if time.monotonic() - t1 > 30:
                    raise RuntimeError("no document within 30 s")
                time.sleep(0.001)
            grabs.append((time.monotonic() - t1) * 1000.0)
            client.wait(timeout=10)
            time.sleep(1.0)  # a user's pace between two grabs
            t2 = time.monotonic()
            subprocess.run(["scrot", "-o", "-q", "50", target], env=s.env, check=True)
            scrots.append((time.monotonic() - t2) * 1000.0)
        s.terminate(proc)
    return grabs, scrots


def spread(values):
    return "median %.1f, min %.1f, max %.1f" % (statistics.median(values), min(values),
                                                max(values))


def main():
    harness.BINARY = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    for width, height in ((1920, 1080), (3840, 2160)):
        grabs, scrots = measure(width, height, runs)
        ratio = statistics.median(grabs) / statistics.median(scrots)
        print("%dx%d: shotwire --grab=screen %s ms; scrot -o -q 50 %s ms; ratio %.2f" %
              (width, height, spread(grabs), spread(scrots), ratio))


if __name__ == "__main__":
    main()
