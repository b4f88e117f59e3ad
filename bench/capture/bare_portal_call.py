#!/usr/bin/python3
"""The floor under a portal grab: asks the desktop's Screenshot portal for the whole screen,
waits for its answer, and decodes the PNG it wrote into pixels (GdkPixbuf, over libpng), then
removes the file. What any program must do on Wayland before it has a picture; run as a whole
process by wayland_portal_grab.py. Prints the picture's size and the milliseconds from the bus
connection to the decoded pixels (without Python's own start); exits 1 on a refusal."""
import os
import sys
import time
from urllib.parse import unquote, urlparse

import dbus
import gi
from dbus.mainloop.glib import DBusGMainLoop

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, GLib  # noqa: E402

PORTAL = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"


def main():
    DBusGMainLoop(set_as_default=True)
    started = time.monotonic()
    bus = dbus.SessionBus()
    token = "bare%d" % os.getpid()
    sender = bus.get_unique_name()[1:].replace(".", "_")
    request = "%s/request/%s/%s" % (PATH, sender, token)
    loop = GLib.MainLoop()
    answer = {}

    def response(code, results):
        answer["code"] = int(code)
        answer["uri"] = str(results.get("uri", ""))
        loop.quit()

    bus.add_signal_receiver(response, "Response", "org.freedesktop.portal.Request", PORTAL,
                            request)
    portal = bus.get_object(PORTAL, PATH)
    portal.Screenshot("", {"handle_token": token, "interactive": False},
                      dbus_interface="org.freedesktop.portal.Screenshot")
    GLib.timeout_add(30000, loop.quit)
    loop.run()
    if answer.get("code") != 0:
        print("refused: %s" % answer, file=sys.stderr)
        return 1
    path = unquote(urlparse(answer["uri"]).path)
    picture = GdkPixbuf.Pixbuf.new_from_file(path)
    os.remove(path)
    print("%dx%d %.1f" % (picture.get_width(), picture.get_height(),
                          (time.monotonic() - started) * 1000.0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
