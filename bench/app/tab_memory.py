#!/usr/bin/python3
"""Resident memory of the real program after ten 4K grabs, and after closing their tabs.

Usage: bench/app/tab_memory.py <path-to-shotwire> [rounds]
Runs the program on a private 3840x2160 Xvfb with openbox and trayer (tests/e2e/harness.py),
grabs with `shotwire --grab`, closes each tab with the toolbar's "Delete tab" button and its
question, and prints VmRSS from /proc at each step, in MB.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import harness  # noqa: E402
from harness import Session, wait_until  # noqa: E402

GRABS = int(os.environ.get("GRABS", "10"))
DELETE_TAB_BUTTON = (182, 53)  # the toolbar's sixth button, screen position, window maximised


def resident_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return -1.0


def settle(pid, seconds=2.0):
    time.sleep(seconds)
    return resident_mb(pid)


def main():
    harness.BINARY = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 2
    with Session(3840, 2160) as s:
        proc = s.start_program()
        wait_until(lambda: "Shotwire" in s.tray_icons(), 30)
        print("idle: %.0f MB" % settle(proc.pid))
        for r in range(rounds):
            for grab in range(1, GRABS + 1):
                s.run_program("--grab=screen", timeout=30)
                wait_until(lambda: len([n for n in os.listdir(s.temp_folder())
                                        if n.endswith(".sw")]) >= grab, 30)
                time.sleep(0.3)
            print("round %d, %d tabs open: %.0f MB" % (r + 1, GRABS, settle(proc.pid)))
            window = wait_until(s.visible_windows, 10)[0]
            for _ in range(GRABS):
                box = None
                for _attempt in range(3):  # a busy machine may drop a click
                    s.xdotool("windowactivate", "--sync", str(window))
                    s.xdotool("mousemove", str(DELETE_TAB_BUTTON[0]),
                              str(DELETE_TAB_BUTTON[1]))
                    time.sleep(0.2)
                    s.xdotool("click", "1")
                    box = wait_until(
                        lambda: [w for w in s.visible_windows() if w != window], 5)
                    if box:
                        break
                if not box:
                    s.run(["scrot", "-o", "/tmp/tabmem.png"])
                    raise RuntimeError("no question for the tab")
                s.xdotool("windowactivate", "--sync", str(box[0]))
                s.xdotool("key", "Return")
                wait_until(lambda: len(s.visible_windows()) == 1, 10)
            left = [n for n in os.listdir(s.temp_folder()) if n.endswith(".sw")]
            print("round %d, tabs closed (%d documents left): %.0f MB"
                  % (r + 1, len(left), settle(proc.pid)))
        s.terminate(proc)


if __name__ == "__main__":
    main()
