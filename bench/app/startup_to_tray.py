#!/usr/bin/python3
"""Start-up time of shotwire until its tray icon is docked, under Xvfb with openbox and trayer,
and how long a second start takes to hand over to the running one and end; against flameshot
started into its tray the same way, alternating in the same run.

Usage: bench/app/startup_to_tray.py <path-to-shotwire> [runs] [<path-to-another-shotwire>]
Each start uses a fresh session (private HOME, config and TMPDIR). Prints every run and the
medians in milliseconds; the second start is meant to end within one second. A second program
(an earlier build, say) is started the same way in the same runs, so a change is weighed
against the same machine load.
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


def wait_for_icon(s, name, t0, limit=30):
    while name not in s.tray_icons():
        if time.monotonic() - t0 > limit:
            raise RuntimeError("no %s tray icon within %d s" % (name, limit))
        time.sleep(0.005)
    return (time.monotonic() - t0) * 1000.0


def flameshot_run():
    """flameshot's start into the tray; it now and then never docks (about one start in four
    here), so such a start is tried again in a fresh session and not counted."""
    for _ in range(5):
        with Session() as s:
            t0 = time.monotonic()
            proc = subprocess.Popen(["flameshot"], env=s.env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            try:
                return wait_for_icon(s, "flameshot", t0, limit=5)
            except RuntimeError:
                continue
            finally:
                proc.kill()
                proc.wait()
    raise RuntimeError("flameshot never docked in five starts")


def other_run(binary):
    """Another build's start into the tray, timed like ours."""
    with Session() as s:
        t0 = time.monotonic()
        proc = subprocess.Popen([binary], env=s.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        try:
            return wait_for_icon(s, "Shotwire", t0)
        finally:
            s.terminate(proc)


def one_run():
    with Session() as s:
        t0 = time.monotonic()
        proc = s.start_program()
        elapsed = wait_for_icon(s, "Shotwire", t0)
        t1 = time.monotonic()
        second = s.run_program(timeout=5)
        handover = (time.monotonic() - t1) * 1000.0
        if second.returncode != 0:
            raise RuntimeError("the second start ended with %d" % second.returncode)
        s.terminate(proc)
        return elapsed, handover


def main():
    harness.BINARY = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    other = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
    others = []
    times = []
    handovers = []
    yardstick = []
    for i in range(runs):
        elapsed, handover = one_run()
        times.append(elapsed)
        handovers.append(handover)
        yardstick.append(flameshot_run())
        if other:
            others.append(other_run(other))
        print("run %d: %.1f ms to the tray, second start %.1f ms; flameshot %.1f ms%s" %
              (i + 1, elapsed, handover, yardstick[-1],
               "; the other build %.1f ms" % others[-1] if other else ""))
    print("median of %d: %.1f ms (min %.1f, max %.1f); flameshot %.1f ms (min %.1f, max %.1f); "
          "ratio %.2f" % (runs, statistics.median(times), min(times), max(times),
                          statistics.median(yardstick), min(yardstick), max(yardstick),
                          statistics.median(times) / statistics.median(yardstick)))
    if other:
        print("the other build: median %.1f ms (min %.1f, max %.1f); ratio to flameshot %.2f" %
              (statistics.median(others), min(others), max(others),
               statistics.median(others) / statistics.median(yardstick)))
    slowest = max(handovers)
    print("second start: median %.1f ms, slowest %.1f ms (%s the 1000 ms budget)" %
          (statistics.median(handovers), slowest, "within" if slowest < 1000 else "OVER"))


if __name__ == "__main__":
    main()
