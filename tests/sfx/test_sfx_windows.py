"""The Windows self-extractor that self-extracting archives start with, run under wine.

Archives made by the program's own packaging code must come out byte for byte; the question
box must ask once and name the folder; hand-built hostile archives must write nothing outside
the target folder and end with a non-zero exit code. Each run has a private wine prefix in a
temporary folder, booted once.
"""
import argparse
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile
import zlib

STUB = ""
PACK = ""
PREFIX = None

WINE_MISSING = shutil.which("wine") is None or not os.path.exists("/usr/lib/wine/wine64")


def windows_path(path):
    """The path as wine's Z: drive (the Unix root) shows it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine_env(**extra):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.update(WINEPREFIX=PREFIX, WINEDEBUG="-all",
               # No offer to install Mono or Gecko, which a plain C program never needs.
               WINEDLLOVERRIDES="mscoree,mshtml=")
    env.update(extra)
    return env


def start_wineserver():
    """A lasting wine server, started apart: one that a run starts itself would keep that
    run's output pipes open until it ends, seconds later."""
    subprocess.run(["wineserver", "-p"], env=wine_env(), stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)


def stop_wine():
    """Ends every program of the prefix (the Explorer window a question run opens)."""
    for command in (["wineserver", "-k"], ["wineserver", "-w"]):
        subprocess.run(command, env=wine_env(), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)


def run_stub(exe, *args, cwd=None):
    """Runs the stub to its end. Its output goes through files, not pipes: wine's helper
    processes would hold a pipe open long after the stub has ended."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        result = subprocess.run(["wine", exe, *args], env=wine_env(), cwd=cwd, stdout=out,
                                stderr=err, timeout=120)
        out.seek(0)
        err.seek(0)
        result.stdout = out.read()
        result.stderr = err.read()
    return result


def make_jpeg(path, seed, width=320, height=200):
    """A real JPEG (cjpeg) of a pattern that differs with the seed."""
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            pixels += bytes(((x * seed) & 255, (y * 3 + seed) & 255, ((x ^ y) + seed) & 255))
    ppm = b"P6 %d %d 255\n" % (width, height) + bytes(pixels)
    with open(path, "wb") as out:
        subprocess.run(["cjpeg", "-quality", "85"], input=ppm, stdout=out, check=True)


def files_below(folder):
    """Every file below folder, as relative path -> bytes."""
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


def stub_bytes():
    with open(STUB, "rb") as f:
        return f.read()


def zip_bytes(entries, method=zipfile.ZIP_DEFLATED):
    """A zip of (name, bytes) pairs, names written exactly as given."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", method) as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2024, 5, 6, 7, 8, 10))
            info.compress_type = method
            archive.writestr(info, data)
    return bytearray(buffer.getvalue())


def central_record(data, index=0):
    """Offset of the index-th central directory record."""
    at = -1
    for _ in range(index + 1):
        at = data.index(b"PK\x01\x02", at + 1)
    return at


def patch_u32(data, offset, value):
    data[offset:offset + 4] = struct.pack("<I", value)


class Sandbox:
    """A folder holding the archive, the target folder and a working folder, so that anything
    written elsewhere inside it shows."""

    def __init__(self, test, archive_name="Shots.exe"):
        self.root = tempfile.mkdtemp(prefix="sfx-")
        test.addCleanup(shutil.rmtree, self.root, True)
        self.exe = os.path.join(self.root, archive_name)
        self.target = os.path.join(self.root, "box", "target")
        self.cwd = os.path.join(self.root, "box", "cwd", "deeper")
        os.makedirs(self.cwd)

    def write(self, data):
        with open(self.exe, "wb") as f:
            f.write(bytes(data))
        return self.exe

    def extract(self, *extra):
        return run_stub(self.exe, "/S", "/D=" + windows_path(self.target), *extra, cwd=self.cwd)


@unittest.skipIf(WINE_MISSING, "wine64 is not installed (scripts/install-deps installs it)")
class PackagedArchives(unittest.TestCase):
    """Archives made by the program's own packaging code (zip after the stub, offsets from the
    start of the file)."""

    def packed(self, sandbox, names):
        sources = os.path.join(sandbox.root, "sources")
        os.makedirs(sources)
        expected = {}
        for seed, name in enumerate(names, 1):
            path = os.path.join(sources, name)
            make_jpeg(path, seed * 37)
            with open(path, "rb") as f:
                expected[name] = f.read()
        files = [os.path.join(sources, n) for n in names]
        subprocess.run([PACK, STUB, sandbox.exe, *files], check=True, capture_output=True)
        shutil.rmtree(sources)
        return expected

    def test_three_jpegs_come_out_byte_for_byte(self):
        sandbox = Sandbox(self)
        expected = self.packed(sandbox, ["Écran 1.jpg", "Écran 2.jpg", "notes.jpg"])
        result = sandbox.extract()
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
        self.assertEqual(files_below(sandbox.target), expected)

    def test_without_a_folder_a_new_one_is_named_after_the_archive(self):
        sandbox = Sandbox(self, "Holiday shots.exe")
        expected = self.packed(sandbox, ["a.jpg"])
        for folder in ("Holiday shots", "Holiday shots (2)"):
            result = run_stub(sandbox.exe, "/S", cwd=sandbox.cwd)
            self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
            self.assertEqual(files_below(os.path.join(sandbox.root, folder)), expected)

    def test_the_archive_is_a_pe32_plus_program_and_a_zip_unzip_accepts(self):
        with open(STUB, "rb") as f:
            head = f.read(4096)
        self.assertEqual(head[:2], b"MZ")
        pe = struct.unpack_from("<I", head, 0x3C)[0]
        self.assertEqual(head[pe:pe + 4], b"PE\0\0")
        machine = struct.unpack_from("<H", head, pe + 4)[0]
        magic, = struct.unpack_from("<H", head, pe + 24)
        subsystem, = struct.unpack_from("<H", head, pe + 24 + 68)
        self.assertEqual(machine, 0x8664)  # x86-64
        self.assertEqual(magic, 0x20B)  # PE32+
        self.assertEqual(subsystem, 2)  # a windowed program: no console on a double click
        sandbox = Sandbox(self)
        self.packed(sandbox, ["a.jpg", "b.jpg"])
        listing = subprocess.run(["unzip", "-t", sandbox.exe], capture_output=True, text=True)
        self.assertEqual(listing.returncode, 0, listing.stdout + listing.stderr)
        self.assertIn("No errors detected", listing.stdout)


@unittest.skipIf(WINE_MISSING, "wine64 is not installed (scripts/install-deps installs it)")
class HandBuiltArchives(unittest.TestCase):
    """Zips built here, put behind the stub as they are (offsets from the start of the zip)."""

    def test_names_and_methods_a_zip_may_hold(self):
        jpeg = bytes(range(256)) * 40
        utf8 = zip_bytes([("pictures/Überblick.jpg", jpeg), ("folder/", b"")])
        self.assertEqual(utf8[central_record(utf8) + 9] & 0x08, 0x08)  # the UTF-8 flag
        stored = zip_bytes([("s.jpg", b"stored bytes")], zipfile.ZIP_STORED)
        # Code page 437 when the UTF-8 flag is clear: 0x82 is e acute.
        legacy = bytearray(bytes(zip_bytes([("cafX.jpg", b"x" * 10)])).replace(
            b"cafX.jpg", b"caf\x82.jpg"))
        self.assertEqual(legacy[central_record(legacy) + 9] & 0x08, 0)
        for data, expected in ((utf8, {"pictures/Überblick.jpg": jpeg}),
                               (stored, {"s.jpg": b"stored bytes"}),
                               (legacy, {"café.jpg": b"x" * 10})):
            with self.subTest(expected=list(expected)):
                sandbox = Sandbox(self)
                sandbox.write(stub_bytes() + data)
                result = sandbox.extract()
                self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
                self.assertEqual(files_below(sandbox.target), expected)
                if "pictures/Überblick.jpg" in expected:
                    self.assertTrue(os.path.isdir(os.path.join(sandbox.target, "folder")))

    def hostile_cases(self):
        good = b"a picture " * 500
        cases = []
        for name, why in (("../x", "parent folder"), ("sub/../../x", "parent folder"),
                          ("C:\\x", "drive"), ("/etc/x", "absolute"),
                          ("\\\\server\\share\\x", "absolute"), ("\\\\?\\C:\\x", "Windows"),
                          ("a:b", "alternate data stream"), ("CON.jpg", "device"),
                          ("sub/nul .txt", "device"), ("LPT1", "device"), ("x.", "dot"),
                          ("x ", "blank")):
            cases.append((name, zip_bytes([("fine.jpg", good), (name, good)]), why))
        wrong_crc = zip_bytes([("x.jpg", good)])
        patch_u32(wrong_crc, central_record(wrong_crc) + 16, zlib.crc32(good) ^ 1)
        patch_u32(wrong_crc, 14, zlib.crc32(good) ^ 1)
        cases.append(("wrong CRC", wrong_crc, "check sum"))
        whole = zip_bytes([("x.jpg", good), ("y.jpg", good)])
        cases.append(("truncated", whole[:len(whole) // 2], "No zip archive"))
        beyond = zip_bytes([("x.jpg", good)])
        patch_u32(beyond, central_record(beyond) + 20, 0x7FFFFFF0)
        patch_u32(beyond, central_record(beyond) + 24, 0x7FFFFFF0)
        cases.append(("declared size beyond the file", beyond, "more than the file holds"))
        larger = zip_bytes([("x.jpg", good)])
        patch_u32(larger, central_record(larger) + 24, 100)
        cases.append(("more data than declared", larger, "more than its declared size"))
        encrypted = zip_bytes([("x.jpg", good)])
        encrypted[central_record(encrypted) + 8] |= 1
        cases.append(("encrypted", encrypted, "encrypted"))
        bzip2 = zip_bytes([("x.jpg", good)])
        bzip2[central_record(bzip2) + 10] = 12
        cases.append(("bzip2", bzip2, "method 12"))
        zip64 = zip_bytes([("x.jpg", good)])
        patch_u32(zip64, central_record(zip64) + 42, 0xFFFFFFFF)
        cases.append(("Zip64", zip64, "Zip64"))
        return cases

    def test_hostile_archives_write_nothing_outside_and_fail(self):
        drive_c = os.path.join(PREFIX, "drive_c")
        for label, data, why in self.hostile_cases():
            with self.subTest(label):
                sandbox = Sandbox(self)
                sandbox.write(stub_bytes() + data)
                result = sandbox.extract()
                message = result.stderr.decode(errors="replace")
                self.assertNotEqual(result.returncode, 0, message)
                self.assertIn(why, message)
                # Nothing anywhere in the sandbox but the archive; the safe first entry is not
                # written either, since the archive is checked as a whole first.
                self.assertEqual(files_below(sandbox.root), {"Shots.exe": bytes(stub_bytes() +
                                                                               data)})
                for outside in ("/etc/x", os.path.join(drive_c, "x"), "/x",
                                os.path.join(sandbox.root, "box", "x")):
                    self.assertFalse(os.path.lexists(outside), outside)

    def test_a_wrong_crc_after_good_entries_keeps_only_those(self):
        good = b"first picture " * 300
        bad = b"second picture " * 300
        data = zip_bytes([("a.jpg", good), ("b.jpg", bad)])
        at = central_record(data, 1)
        patch_u32(data, at + 16, zlib.crc32(bad) ^ 0xFFFF)
        local = struct.unpack_from("<I", data, at + 42)[0]
        patch_u32(data, local + 14, zlib.crc32(bad) ^ 0xFFFF)
        sandbox = Sandbox(self)
        sandbox.write(stub_bytes() + data)
        result = sandbox.extract()
        self.assertEqual(result.returncode, 1)
        self.assertIn('"b.jpg"', result.stderr.decode(errors="replace"))
        # The damaged file is neither under its name nor under a temporary one.
        self.assertEqual(files_below(sandbox.target), {"a.jpg": good})

    def test_an_existing_file_is_never_overwritten(self):
        sandbox = Sandbox(self)
        sandbox.write(stub_bytes() + zip_bytes([("a.jpg", b"new")]))
        os.makedirs(sandbox.target)
        with open(os.path.join(sandbox.target, "a.jpg"), "wb") as f:
            f.write(b"mine")
        result = sandbox.extract()
        self.assertEqual(result.returncode, 2)
        self.assertIn("a.jpg", result.stderr.decode(errors="replace"))
        self.assertEqual(files_below(sandbox.target), {"a.jpg": b"mine"})

    def test_an_unknown_switch_is_refused(self):
        sandbox = Sandbox(self)
        sandbox.write(stub_bytes() + zip_bytes([("a.jpg", b"x")]))
        result = run_stub(sandbox.exe, "/S", "/Q", cwd=sandbox.cwd)
        self.assertEqual(result.returncode, 4)
        self.assertIn('"/Q"', result.stderr.decode(errors="replace"))
        self.assertFalse(os.path.exists(sandbox.target))


class Display:
    """A private X server for the question box."""

    def __enter__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                                        "1024x768x24", "-nolisten", "tcp"], pass_fds=(write,),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.name = ":" + f.readline().strip()
        return self

    def __exit__(self, *_):
        self.server.terminate()
        self.server.wait(timeout=30)

    def windows(self, title):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                               env=dict(os.environ, DISPLAY=self.name), capture_output=True,
                               text=True)
        return found.stdout.split()

    def key(self, key):
        subprocess.run(["xdotool", "key", key], env=dict(os.environ, DISPLAY=self.name),
                       check=True)


def wait_for(predicate, timeout=120.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    return predicate()


@unittest.skipIf(WINE_MISSING, "wine64 is not installed (scripts/install-deps installs it)")
class Question(unittest.TestCase):
    """A double click: one question, the files in a new folder beside the archive, the folder
    shown."""

    def ask(self, display, sandbox, answer):
        # Programs that came up without a display (the boot, silent runs) would keep the
        # box off this one.
        stop_wine()
        start_wineserver()
        trace = os.path.join(sandbox.root, "trace.txt")
        # wine's message box trace carries the question's text.
        env = wine_env(DISPLAY=display.name, WINEDEBUG="-all,trace+msgbox")
        with open(trace, "wb") as log:
            stub = subprocess.Popen(["wine", sandbox.exe], env=env, cwd=sandbox.cwd,
                                    stderr=log)
        try:
            if not wait_for(lambda: display.windows("^Shots.exe$") or stub.poll() is not None):
                self.fail("no question box appeared")
            if stub.poll() is not None:
                with open(trace, "rb") as f:
                    self.fail("ended without asking (%d): %s" % (stub.returncode, f.read()))
            display.key(answer)
            code = stub.wait(timeout=120)
        finally:
            if stub.poll() is None:
                stub.kill()
        with open(trace, "rb") as f:
            return code, f.read().decode(errors="replace")

    def test_yes_extracts_into_a_new_folder_and_shows_it(self):
        data = zip_bytes([("a.jpg", b"one" * 100), ("b.jpg", b"two" * 100),
                          ("c.jpg", b"three" * 100)])
        sandbox = Sandbox(self)
        sandbox.write(stub_bytes() + data)
        with Display() as display:
            try:
                code, trace = self.ask(display, sandbox, "Return")  # Yes is the default
                folder = windows_path(os.path.join(sandbox.root, "Shots"))
                question = ("Extract 3 pictures to %s?" % folder).replace("\\", "\\\\")
                self.assertIn(question, trace)
                self.assertEqual(code, 0)
                self.assertEqual(files_below(os.path.join(sandbox.root, "Shots")),
                                 {"a.jpg": b"one" * 100, "b.jpg": b"two" * 100,
                                  "c.jpg": b"three" * 100})
                self.assertTrue(wait_for(lambda: display.windows("Wine Explorer|Shots$")),
                                "the folder was not shown")
            finally:
                stop_wine()
                start_wineserver()

    def test_no_writes_nothing(self):
        sandbox = Sandbox(self)
        sandbox.write(stub_bytes() + zip_bytes([("a.jpg", b"one")]))
        with Display() as display:
            try:
                code, trace = self.ask(display, sandbox, "Escape")
            finally:
                stop_wine()
                start_wineserver()
        self.assertIn("Extract 1 picture to", trace)
        self.assertEqual(code, 3)
        self.assertFalse(os.path.exists(os.path.join(sandbox.root, "Shots")))


def setUpModule():
    global PREFIX
    if WINE_MISSING:
        return
    PREFIX = tempfile.mkdtemp(prefix="sfx-wine-")
    start_wineserver()
    subprocess.run(["wineboot", "-i"], env=wine_env(), check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)


def tearDownModule():
    if PREFIX:
        stop_wine()
        shutil.rmtree(PREFIX, ignore_errors=True)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--stub", required=True)
    parser.add_argument("--pack", required=True)
    options, rest = parser.parse_known_args()
    STUB = os.path.abspath(options.stub)
    PACK = os.path.abspath(options.pack)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
