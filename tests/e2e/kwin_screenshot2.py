"""KDE's compositor's screenshot service as a test scripts it, on the session bus of the user
running it: owns org.kde.KWin.ScreenShot2 and answers CaptureActiveWindow.

  kwin_screenshot2.py pattern LOG   writes PATTERN into the caller's pipe, raw, with the
                                    description KWin gives in its reply
  kwin_screenshot2.py refuse LOG    answers with the error KWin gives a program it does not trust
  kwin_screenshot2.py never LOG     takes the call and never answers

Every call's options go to LOG as one JSON line. Prints "ready" once it owns the name.
"""
import json
import os
import struct
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.kde.KWin.ScreenShot2"
PATH = "/org/kde/KWin/ScreenShot2"

# A window of 64 x 48 pixels: left half red, right half blue, with a green bottom third
# (borders on JPEG's 16-pixel blocks, so each block is one colour); rows padded to 320 bytes
# as a graphics card may align them.
WIDTH, HEIGHT, STRIDE = 64, 48, 320
RED, BLUE, GREEN = (0xE0, 0x10, 0x20), (0x18, 0x30, 0xD0), (0x20, 0xC0, 0x30)
# QImage::Format_ARGB32_Premultiplied: one 32-bit 0xAARRGGBB word a pixel, little-endian.
FORMAT_ARGB32_PREMULTIPLIED = 6


def colour_at(x, y):
    if y >= HEIGHT * 2 // 3:
        return GREEN
    return RED if x < WIDTH // 2 else BLUE


def pattern():
    rows = []
    for y in range(HEIGHT):
        row = b"".join(struct.pack("<I", 0xFF000000 | r << 16 | g << 8 | b)
                       for r, g, b in (colour_at(x, y) for x in range(WIDTH)))
        rows.append(row + b"\xAB" * (STRIDE - len(row)))
    return b"".join(rows)


class ScreenShot2(dbus.service.Object):
    def __init__(self, bus, mode, log):
        super().__init__(bus, PATH)
        self.mode = mode
        self.log = log

    @dbus.service.method(NAME, in_signature="a{sv}h", out_signature="a{sv}",
                         async_callbacks=("reply", "error"))
    def CaptureActiveWindow(self, options, pipe, reply, error):
        with open(self.log, "a") as f:
            f.write(json.dumps({k: bool(v) for k, v in options.items()}) + "\n")
        fd = pipe.take()
        if self.mode == "never":
            self.held = fd  # kept open: the caller sees neither a reply nor the pipe's end
            return
        if self.mode == "refuse":
            os.close(fd)
            error(dbus.exceptions.DBusException(
                "The process is not authorized to take a screenshot",
                name="org.kde.KWin.ScreenShot2.Error.NoAuthorized"))
            return
        reply(dbus.Dictionary({
            "type": dbus.String("raw"),
            "width": dbus.UInt32(WIDTH),
            "height": dbus.UInt32(HEIGHT),
            "stride": dbus.UInt32(STRIDE),
            "format": dbus.UInt32(FORMAT_ARGB32_PREMULTIPLIED),
            "windowId": dbus.String("{3f1c2d4e-0000-4000-8000-000000000001}"),
            "scale": dbus.Double(1.0),
        }, signature="sv"))
        # As KWin does, the pixels follow the reply, and the pipe's end closes the picture.
        data = pattern()
        while data:
            data = data[os.write(fd, data):]
        os.close(fd)


def main():
    mode, log = sys.argv[1], sys.argv[2]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus)
    service = ScreenShot2(bus, mode, log)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name, service


if __name__ == "__main__":
    main()
