#!/usr/bin/python3
"""Whole-process grab: `shotwire --grab=screen` started in a fresh session, from the call until
the grab's document is complete on disk (it appears under its name only once it is whole),
against `scrot -o -q 50` until its file is written, in the same run and the same X server.

Usage: bench/capture/whole_process_grab.py <path-to-shotwire> [runs]
Runs under Xvfb with openbox and trayer at 1920x1080 and 3840x2160 (24-bit), a fresh session
(private HOME, config and TMPDIR) for every shotwire start. Prints medians and spread in ms.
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


def shotwire_once(width, height):
    with Session(width, height) as s:
        document = os.path.join(s.temp_folder(), "screen01.sw")
        t0 = time.monotonic()
        proc = s.start_program("--grab=screen")
        while not os.path.exists(document):
            if time.monotonic() - t0 > 30:
                raise RuntimeError("no document within 30 s")
            time.sleep(0.001)
        elapsed = (time.monotonic() - t0) * 1000.0
        s.terminate(proc)
        scrot = []
        target = s.path("tmp", "scrot.jpg")
        for _ in range(3):
            t1 = time.monotonic()
            subprocess.run(["scrot", "-o", "-q", "50", target], env=s.env, check=True)
            scrot.append((time.monotonic() - t1) * 1000.0)
        return elapsed, scrot


def spread(values):
    return "median %.1f, min %.1f, max %.1f" % (statistics.median(values), min(values),
                                                max(values))


def main():
    harness.BINARY = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    for width, height in ((1920, 1080), (3840, 2160)):
        grabs, scrots = [], []
        for _ in range(runs):
            elapsed, scrot = shotwire_once(width, height)
            grabs.append(elapsed)
            scrots.extend(scrot)
        ratio = statistics.median(grabs) / statistics.median(scrots)
        print("%dx%d: shotwire --grab=screen %s ms; scrot -o -q 50 %s ms; ratio %.2f" %
              (width, height, spread(grabs), spread(scrots), ratio))


if __name__ == "__main__":
    main()
