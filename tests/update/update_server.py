"""A local update server for the tests: serves the files of a folder on 127.0.0.1.

Prints the port it listens on, then serves until killed. Every request path is appended to
<root>/requests.log. When "<file>.cut" exists beside a file, the answer announces the whole
file but sends only as many bytes as the .cut file holds as a number, then closes the
connection, like a download that breaks off. When "<file>.generate" exists, holding a size,
the answer is that many bytes made on the fly, byte i being i % 251, so a large download
needs no large file. When "<file>.trickle" exists, holding seconds, the file is sent one byte
at a time with that pause before each.
"""
import http.server
import os
import sys
import time

# A whole number of 251-byte cycles, about 1 MiB: the pattern runs on from block to block.
CYCLE = bytes(range(251)) * 4177


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass

    def do_GET(self):
        root = self.server.root
        with open(os.path.join(root, "requests.log"), "a") as log:
            log.write(self.path + "\n")
        local = os.path.join(root, self.path.lstrip("/").split("?")[0])
        cut = local + ".cut"
        if os.path.isfile(local + ".generate"):
            self.generate(local + ".generate")
            return
        if os.path.isfile(local) and os.path.isfile(local + ".trickle"):
            self.trickle(local, local + ".trickle")
            return
        if os.path.isfile(local) and os.path.isfile(cut):
            with open(local, "rb") as f:
                data = f.read()
            with open(cut) as f:
                keep = int(f.read().strip())
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data[:keep])
            self.wfile.flush()
            self.close_connection = True
            return
        super().do_GET()

    def start_answer(self, size):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(size))
        self.end_headers()

    def generate(self, sizefile):
        with open(sizefile) as f:
            size = int(f.read().strip())
        self.start_answer(size)
        left = size
        while left > 0:
            block = CYCLE[: min(left, len(CYCLE))]
            self.wfile.write(block)
            left -= len(block)
        self.wfile.flush()

    def trickle(self, local, pausefile):
        with open(local, "rb") as f:
            data = f.read()
        with open(pausefile) as f:
            pause = float(f.read().strip())
        self.start_answer(len(data))
        self.wfile.flush()
        try:
            for i in range(len(data)):
                time.sleep(pause)
                self.wfile.write(data[i : i + 1])
                self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            pass
        self.close_connection = True

    def translate_path(self, path):
        return os.path.join(self.server.root, path.lstrip("/").split("?")[0])


def main():
    root = os.path.abspath(sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.root = root
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
