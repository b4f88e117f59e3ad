"""What a KDE desktop knows and does, asked the way the desktop itself would: run as the
session's user, on its session bus and Wayland display.

    kde_desk.py shortcuts      prints, as JSON, every global shortcut kglobalaccel holds:
                               [{"component", "action", "keys": [Qt key codes], "active"}]
    kde_desk.py press CODE...  holds the evdev key codes down in order and lets them go in
                               reverse, through KWin's fake input, as a keyboard would

KWin offers its fake input only to trusted clients; the test compositor is started with its
permission checks off for that (see kde_session.py).
"""
import json
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from virtual_input import Client, string  # noqa: E402

KGLOBALACCEL = "org.kde.kglobalaccel"


def shortcuts():
    import dbus
    bus = dbus.SessionBus()
    accel = dbus.Interface(bus.get_object(KGLOBALACCEL, "/kglobalaccel"), "org.kde.KGlobalAccel")
    found = []
    for path in accel.allComponents():
        component = dbus.Interface(bus.get_object(KGLOBALACCEL, path),
                                   "org.kde.kglobalaccel.Component")
        active = bool(component.isActive())
        # (action, its name for people, component, its name, context, its name, keys,
        # default keys)
        for info in component.allShortcutInfos():
            found.append({"component": str(info[2]), "action": str(info[0]),
                          "keys": [int(k) for k in info[6]], "active": active})
    print(json.dumps(found))


def press(codes):
    client = Client()
    fake = client.bind("org_kde_kwin_fake_input", 4)
    client.send(fake, 0, string("shotwire e2e") + string("presses the hot key"))  # authenticate
    for code, state in [(c, 1) for c in codes] + [(c, 0) for c in reversed(codes)]:
        client.send(fake, 10, struct.pack("<II", code, state))  # keyboard_key
    client.roundtrip()
    print("ok")


if __name__ == "__main__":
    if sys.argv[1] == "shortcuts":
        shortcuts()
    elif sys.argv[1] == "press":
        press([int(c) for c in sys.argv[2:]])
    else:
        sys.exit("unknown command " + sys.argv[1])
