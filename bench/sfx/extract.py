"""How fast the Windows self-extractor unpacks, and whether it streams.

Ten 4K JPEGs (3840x2160, cjpeg) are packed by the program's own packaging code (sfx_pack) behind
the stub. The archive is then extracted five times under wine (/S /D=...) and five times with
unzip on Linux; the medians are printed with the peak memory of each, next to the peak memory
of the stub on a tiny archive: when the stub streams, its peak does not grow with the archive.

Usage: python3 bench/sfx/extract.py --stub=build/tools/sfx-windows/ztv_zip.sfx \
           --pack=build/tests/sfx/sfx_pack
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import tempfile
import time

RUNS = 5
WIDTH, HEIGHT = 3840, 2160


def make_jpeg(path, seed):
    """A screen-like picture: smooth bands with some noisy rows, so JPEG has work to do."""
    rng = random.Random(seed)
    base = bytes(((x * 7 + seed) & 255) for x in range(WIDTH * 3 * 2))
    noise = bytes(rng.getrandbits(8) for _ in range(WIDTH * 3))
    rows = []
    for y in range(HEIGHT):
        if y % 16 < 3:
            rows.append(noise)
        else:
            start = (y * 3) % (WIDTH * 3)
            rows.append(base[start:start + WIDTH * 3])
    ppm = b"P6 %d %d 255\n" % (WIDTH, HEIGHT) + b"".join(rows)
    with open(path, "wb") as out:
        subprocess.run(["cjpeg", "-quality", "90"], input=ppm, stdout=out, check=True)


def timed(command, env=None):
    """Seconds and peak resident kilobytes of one run (GNU time's %M covers the waited child)."""
    with tempfile.NamedTemporaryFile(mode="r") as report:
        start = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%M", *command], env=env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        seconds = time.perf_counter() - start
        return seconds, int(report.read().split()[-1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--stub", required=True)
    parser.add_argument("--pack", required=True)
    options = parser.parse_args()
    root = tempfile.mkdtemp(prefix="sfx-bench-")
    env = dict(os.environ, WINEPREFIX=os.path.join(root, "prefix"), WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=")
    env.pop("DISPLAY", None)
    os.makedirs(env["WINEPREFIX"])
    try:
        subprocess.run(["wineserver", "-p"], env=env, check=True)
        subprocess.run(["wineboot", "-i"], env=env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        pictures = []
        for i in range(10):
            pictures.append(os.path.join(root, "shot%d.jpg" % i))
            make_jpeg(pictures[-1], i)
        exe = os.path.join(root, "Shots.exe")
        subprocess.run([options.pack, options.stub, exe, *pictures], check=True)
        tiny = os.path.join(root, "Tiny.exe")
        with open(os.path.join(root, "tiny.jpg"), "wb") as f:
            f.write(b"\xff\xd8tiny\xff\xd9")
        subprocess.run([options.pack, options.stub, tiny, os.path.join(root, "tiny.jpg")],
                       check=True)
        print("stub: %d bytes; archive: %d bytes, pictures: %d bytes" %
              (os.path.getsize(options.stub), os.path.getsize(exe),
               sum(os.path.getsize(p) for p in pictures)))

        def wine_run(archive):
            out = os.path.join(root, "out")
            shutil.rmtree(out, ignore_errors=True)
            return timed(["wine", archive, "/S", "/D=Z:" + out.replace("/", "\\")], env)

        def unzip_run():
            out = os.path.join(root, "out")
            shutil.rmtree(out, ignore_errors=True)
            return timed(["unzip", "-q", exe, "-d", out])

        wine_run(exe)  # warms the prefix up
        for label, run in (("stub under wine", lambda: wine_run(exe)), ("unzip", unzip_run),
                           ("stub under wine, tiny archive", lambda: wine_run(tiny))):
            results = [run() for _ in range(RUNS)]
            print("%-30s median %.3f s  (runs: %s)  peak %d KB" %
                  (label, statistics.median(r[0] for r in results),
                   ", ".join("%.3f" % r[0] for r in results), max(r[1] for r in results)))
    finally:
        subprocess.run(["wineserver", "-k"], env=env)
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
