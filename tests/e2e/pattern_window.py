"""A window of known pixels on a Wayland desktop: a bare client, speaking the wire protocol
itself, shows one xdg-shell toplevel of WIDTH x HEIGHT filled with colour_at's blocks, prints
"ready" once the compositor has taken its first picture, and then answers the compositor's
pings until it is stopped. Run as the session's user with WAYLAND_DISPLAY and XDG_RUNTIME_DIR
set.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from virtual_input import Client, string  # noqa: E402

TITLE = "Shotwire pattern"
# Left half red, right half blue, with a green bottom third; the borders lie on JPEG's
# 16-pixel blocks, so each block is one colour.
WIDTH, HEIGHT = 160, 96
RED, BLUE, GREEN = (0xE0, 0x10, 0x20), (0x18, 0x30, 0xD0), (0x20, 0xC0, 0x30)
WL_SHM_FORMAT_XRGB8888 = 1


def colour_at(x, y):
    if y >= HEIGHT * 2 // 3:
        return GREEN
    return RED if x < WIDTH // 2 else BLUE


def pixels():
    # XRGB8888: one little-endian 0xXXRRGGBB word a pixel.
    return b"".join(struct.pack("<I", 0xFF000000 | r << 16 | g << 8 | b)
                    for y in range(HEIGHT) for r, g, b in (colour_at(x, y)
                                                          for x in range(WIDTH)))


def main():
    client = Client()
    compositor = client.bind("wl_compositor", 4)
    shm = client.bind("wl_shm", 1)
    shell = client.bind("xdg_wm_base", 1)
    surface = client.new_id()
    client.send(compositor, 0, struct.pack("<I", surface))  # create_surface
    xdg_surface = client.new_id()
    client.send(shell, 2, struct.pack("<II", xdg_surface, surface))  # get_xdg_surface
    toplevel = client.new_id()
    client.send(xdg_surface, 1, struct.pack("<I", toplevel))  # get_toplevel
    client.send(toplevel, 2, string(TITLE))  # set_title
    client.send(surface, 6, b"")  # commit: asks for the first configure

    data = pixels()
    memory = os.memfd_create("pattern")
    os.write(memory, data)
    pool = client.new_id()
    client.send(shm, 0, struct.pack("<Ii", pool, len(data)), fds=[memory])  # create_pool
    buffer = client.new_id()
    client.send(pool, 0, struct.pack("<Iiiiii", buffer, 0, WIDTH, HEIGHT, WIDTH * 4,
                                     WL_SHM_FORMAT_XRGB8888))  # create_buffer
    shown = False
    synced = None
    while True:
        obj, opcode, body = client.read()
        if obj == shell and opcode == 0:  # ping
            client.send(shell, 3, body)  # pong
        elif obj == xdg_surface and opcode == 0:  # configure
            client.send(xdg_surface, 4, body)  # ack_configure
            if not shown:
                client.send(surface, 1, struct.pack("<Iii", buffer, 0, 0))  # attach
                client.send(surface, 2, struct.pack("<iiii", 0, 0, WIDTH, HEIGHT))  # damage
                client.send(surface, 6, b"")  # commit
                # Answered once the compositor has taken the commit.
                synced = client.new_id()
                client.send(1, 0, struct.pack("<I", synced))  # wl_display.sync
                shown = True
            else:
                client.send(surface, 6, b"")
        elif obj == synced and opcode == 0:  # done
            print("ready", flush=True)
        elif obj == 1 and opcode == 0:  # wl_display.error
            sys.exit("Wayland error: %r" % body)


if __name__ == "__main__":
    main()
