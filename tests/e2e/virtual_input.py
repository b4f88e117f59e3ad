"""A mouse and a keyboard for a headless sway, which has no input devices of its own.

A bare Wayland client, speaking the wire protocol itself, makes a virtual pointer
(wlr-virtual-pointer) and a virtual keyboard (virtual-keyboard-unstable-v1); sway gives them to
its seat as it would real devices. Commands come one a line on stdin; after each the client
waits for the compositor's answer to a sync, so it has handled the events, and prints "ok":

    move X Y W H    the pointer to X,Y of a layout W x H (logical pixels)
    down / up       the left button
    key CODE        press and release an evdev key code
    mods MASK       the depressed modifiers (8 is Alt, 1 is Shift, 0 none)

Run as the session's user with WAYLAND_DISPLAY and XDG_RUNTIME_DIR set; the keymap comes from
xkbcomp, so the keys mean the US layout.
"""
import os
import socket
import struct
import subprocess
import sys
import tempfile
import time

BTN_LEFT = 0x110
KEYMAP_SOURCE = """xkb_keymap {
  xkb_keycodes { include "evdev+aliases(qwerty)" };
  xkb_types { include "complete" };
  xkb_compat { include "complete" };
  xkb_symbols { include "pc+us+inet(evdev)" };
};
"""


def pad(data):
    return data + b"\0" * (-len(data) % 4)


def string(text):
    raw = text.encode() + b"\0"
    return struct.pack("<I", len(raw)) + pad(raw)


class Client:
    def __init__(self):
        path = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ["WAYLAND_DISPLAY"])
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.next_id = 2
        self.buffer = b""
        self.globals = {}
        self.registry = self.new_id()
        self.send(1, 1, struct.pack("<I", self.registry))  # wl_display.get_registry
        self.roundtrip()

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, body, fds=()):
        message = struct.pack("<II", obj, ((8 + len(body)) << 16) | opcode) + body
        if fds:
            socket.send_fds(self.sock, [message], list(fds))
        else:
            self.sock.sendall(message)

    def bind(self, interface, version):
        if interface not in self.globals:
            raise RuntimeError("the compositor offers no " + interface)
        name, offered = self.globals[interface]
        new = self.new_id()
        self.send(self.registry, 0, struct.pack("<I", name) + string(interface) +
                  struct.pack("<II", min(version, offered), new))
        return new

    def roundtrip(self):
        callback = self.new_id()
        self.send(1, 0, struct.pack("<I", callback))  # wl_display.sync
        while True:
            obj, opcode, body = self.read()
            if obj == callback and opcode == 0:
                return
            if obj == 1 and opcode == 0:
                (_, code, length) = struct.unpack_from("<III", body)
                raise RuntimeError("Wayland error %d: %s" % (code, body[12:12 + length - 1]))
            if obj == self.registry and opcode == 0:
                name, length = struct.unpack_from("<II", body)
                interface = body[8:8 + length - 1].decode()
                (version,) = struct.unpack_from("<I", body, 8 + len(pad(body[8:8 + length])))
                self.globals[interface] = (name, version)

    def read(self):
        while len(self.buffer) < 8 or len(self.buffer) < (
                struct.unpack_from("<I", self.buffer, 4)[0] >> 16):
            chunk = self.sock.recv(65536)
            if not chunk:
                raise RuntimeError("the compositor closed the connection")
            self.buffer += chunk
        obj, word = struct.unpack_from("<II", self.buffer)
        size = word >> 16
        body = self.buffer[8:size]
        self.buffer = self.buffer[size:]
        return obj, word & 0xffff, body


def keymap_file():
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "keymap.xkb")
        with open(source, "w") as f:
            f.write(KEYMAP_SOURCE)
        subprocess.run(["xkbcomp", "-w", "0", "-xkb", source, source + ".out"], check=True)
        with open(source + ".out", "rb") as f:
            text = f.read() + b"\0"
    handle = tempfile.TemporaryFile()
    handle.write(text)
    handle.flush()
    return handle, len(text)


def main():
    client = Client()
    seat = client.bind("wl_seat", 1)
    pointers = client.bind("zwlr_virtual_pointer_manager_v1", 1)
    keyboards = client.bind("zwp_virtual_keyboard_manager_v1", 1)
    pointer = client.new_id()
    client.send(pointers, 0, struct.pack("<II", seat, pointer))
    keyboard = client.new_id()
    client.send(keyboards, 0, struct.pack("<II", seat, keyboard))
    keymap, size = keymap_file()
    client.send(keyboard, 0, struct.pack("<II", 1, size), fds=[keymap.fileno()])  # XKB_V1
    client.roundtrip()
    print("ready", flush=True)

    def stamp():
        return int(time.monotonic() * 1000) & 0xffffffff

    for line in sys.stdin:
        words = line.split()
        if words[0] == "move":
            x, y, width, height = (int(w) for w in words[1:5])
            client.send(pointer, 1, struct.pack("<IIIII", stamp(), x, y, width, height))
            client.send(pointer, 4, b"")  # frame
        elif words[0] in ("down", "up"):
            client.send(pointer, 2, struct.pack("<III", stamp(), BTN_LEFT, words[0] == "down"))
            client.send(pointer, 4, b"")
        elif words[0] == "key":
            for state in (1, 0):
                client.send(keyboard, 1, struct.pack("<III", stamp(), int(words[1]), state))
        elif words[0] == "mods":
            client.send(keyboard, 2, struct.pack("<IIII", int(words[1]), 0, 0, 0))
        client.roundtrip()
        print("ok", flush=True)


if __name__ == "__main__":
    main()
