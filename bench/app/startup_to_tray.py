#!/usr/bin/python3
"""Start-up time of shotwire until its tray icon is docked, under Xvfb with openbox and trayer.

Usage: bench/app/startup_to_tray.py <path-to-shotwire> [runs]
Each run uses a fresh session (private HOME, config and TMPDIR). Prints every run and the
median in milliseconds.
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import harness  # noqa: E402
from harness import Session  # noqa: E402


def one_run():
    with Session() as s:
        t0 = time.monotonic()
        proc = s.start_program()
        while "Shotwire" not in s.tray_icons():
            if time.monotonic() - t0 > 30:
                raise RuntimeError("no tray icon within 30 s")
            time.sleep(0.005)
        elapsed = (time.monotonic() - t0) * 1000.0
        s.terminate(proc)
        return elapsed


def main():
    harness.BINARY = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    times = []
    for i in range(runs):
        times.append(one_run())
        print("run %d: %.1f ms" % (i + 1, times[-1]))
    print("median of %d: %.1f ms" % (runs, statistics.median(times)))


if __name__ == "__main__":
    main()
