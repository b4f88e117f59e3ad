#!/usr/bin/env python3
"""An SMTP server for tests that misbehaves at one chosen step.

Prints "PORT <n>" once it listens on 127.0.0.1. Every line a client sends is appended to the
log as it arrived (message data as one "<message N bytes>" line), with CONNECT and CLOSE around
each connection; each message is saved, un-stuffed, as message-<n>.eml in the save folder.

--fail STEP=KIND makes STEP (greeting, ehlo, helo, starttls, rset, auth, user, password, mail,
rcpt, data, message, end, quit) misbehave: KIND "drop" closes the connection without a reply,
"silent" stops answering (for message: stops reading for a while), "long:CODE:COUNT" sends COUNT
continuation lines of CODE and then "CODE end", "endless:CODE" sends continuation lines of CODE
until the client goes, "wide:CODE" sends one line of CODE that never ends, "trickle" sends an endless 250 reply one byte every 100 ms, anything
else is sent as the reply. --fail-times N lets the step misbehave only the first N times.

--tls-cert/--tls-key make STARTTLS real (it is refused with 454 without them). The handshake is
the step "tls": "drop" closes instead, "silent" never answers it. "inject:TEXT" as the kind of
starttls sends TEXT as a second reply in the same write as the 220, in the clear, as an
attacker on the path would (RFC 3207 section 6: the client must not take it). "unsolicited:TEXT"
as the kind of greeting sends TEXT as a reply nobody asked for right after the greeting.
"""
import argparse
import itertools
import socketserver
import ssl
import threading
import time

parser = argparse.ArgumentParser()
parser.add_argument("--log", required=True)
parser.add_argument("--save", required=True)
parser.add_argument("--fail", default="")
parser.add_argument("--fail-times", type=int, default=None)
parser.add_argument("--auth", action="store_true", help="offer AUTH LOGIN")
parser.add_argument("--starttls", action="store_true", help="offer STARTTLS, then refuse it")
parser.add_argument("--size", type=int, default=None, help="offer SIZE with this limit")
parser.add_argument("--no-ehlo", action="store_true", help="refuse EHLO with 502")
parser.add_argument("--tls-cert")
parser.add_argument("--tls-key")
args = parser.parse_args()

fail_step, _, fail_kind = args.fail.partition("=")
log_lock = threading.Lock()
message_numbers = itertools.count(1)
failures_left = args.fail_times


def take_failure(step):
    """Whether step misbehaves this time."""
    global failures_left
    if step != fail_step:
        return False
    with log_lock:
        if failures_left is None:
            return True
        if failures_left > 0:
            failures_left -= 1
            return True
        return False


def log(line):
    with log_lock, open(args.log, "a", encoding="utf-8") as f:
        f.write(line + "\n")


class Dropped(Exception):
    pass


class Session(socketserver.StreamRequestHandler):
    rbufsize = 1 << 20
    def reply(self, step, text, failing=None):
        """Answers a step, unless the script says otherwise for it."""
        if failing is None:
            failing = take_failure(step)
        if failing:
            if fail_kind == "drop":
                raise Dropped()
            if fail_kind == "silent":
                while self.rfile.read(65536):
                    pass
                raise Dropped()
            if self.hostile(fail_kind):
                raise Dropped()
            name, _, rest = fail_kind.partition(":")
            if name in ("inject", "unsolicited"):
                text = text + "\r\n" + rest
            else:
                text = fail_kind
        self.wfile.write(text.encode() + b"\r\n")
        self.wfile.flush()
        return text.startswith(("2", "3"))

    def hostile(self, kind):
        """Sends one of the oversized or never-ending replies; False for any other kind."""
        name, _, rest = kind.partition(":")
        if name in ("inject", "unsolicited"):
            return False
        filler = b"-" + b"e" * 70 + b"\r\n"
        if name == "long":
            code, count = rest.split(":")
            self.wfile.write((code.encode() + filler) * int(count) + code.encode() + b" end\r\n")
            self.wfile.flush()
            self.rfile.read()  # until the client closes
        elif name == "endless":
            while True:
                self.wfile.write((rest.encode() + filler) * 1000)
        elif name == "wide":
            self.wfile.write(rest.encode() + b"-")
            while True:
                self.wfile.write(b"w" * 65536)
        elif name == "trickle":
            for byte in itertools.cycle(b"250-" + b"x" * 20 + b"\r\n"):
                self.wfile.write(bytes([byte]))
                self.wfile.flush()
                time.sleep(0.1)
        else:
            return False
        return True

    def read_line(self):
        line = self.rfile.readline()
        if not line:
            raise Dropped()
        text = line.rstrip(b"\r\n").decode("utf-8", "replace")
        log(text)
        return text

    def handle(self):
        log("CONNECT")
        try:
            self.reply("greeting", "220 scripted.test ESMTP ready")
            self.converse()
        except (Dropped, ConnectionError):
            pass
        finally:
            log("CLOSE")

    def ehlo_reply(self):
        lines = ["scripted.test"]
        if args.starttls and not self.encrypted:
            lines.append("STARTTLS")
        if args.auth:
            lines.append("AUTH PLAIN LOGIN")
        if args.size is not None:
            lines.append(f"SIZE {args.size}")
        lines.append("8BITMIME")
        text = "\r\n".join("250-" + l for l in lines[:-1]) + "\r\n250 " + lines[-1]
        return text

    def converse(self):
        while True:
            line = self.read_line()
            verb = line.split(" ", 1)[0].upper().split(":", 1)[0]
            if verb == "EHLO":
                self.reply("ehlo", "502 EHLO not here" if args.no_ehlo else self.ehlo_reply())
            elif verb == "HELO":
                self.reply("helo", "250 scripted.test")
            elif verb == "STARTTLS":
                if not args.tls_cert:
                    self.reply("starttls", "454 TLS not available now")
                elif self.reply("starttls", "220 2.0.0 Ready to start TLS"):
                    self.start_tls()
            elif verb == "RSET":
                self.reply("rset", "250 OK")
            elif verb == "AUTH":
                if self.reply("auth", "334 VXNlcm5hbWU6"):
                    self.read_line()
                    if self.reply("user", "334 UGFzc3dvcmQ6"):
                        self.read_line()
                        self.reply("password", "235 2.7.0 Authentication successful")
            elif verb == "MAIL":
                self.reply("mail", "250 OK")
            elif verb == "RCPT":
                self.reply("rcpt", "250 OK")
            elif verb == "DATA":
                if self.reply("data", "354 End data with <CR><LF>.<CR><LF>"):
                    self.receive_message()
            elif verb == "QUIT":
                self.reply("quit", "221 Bye")
                return
            else:
                self.reply("other", "500 Unknown command")

    encrypted = False

    def start_tls(self):
        if take_failure("tls"):
            if fail_kind == "silent":
                while self.connection.recv(65536):
                    pass
            raise Dropped()
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls_cert, args.tls_key)
        # Whatever the client sent in the clear after STARTTLS is thrown away with the buffers.
        self.connection = context.wrap_socket(self.connection, server_side=True)
        self.rfile = self.connection.makefile("rb", self.rbufsize)
        self.wfile = self.connection.makefile("wb", 0)
        self.encrypted = True
        log("TLS")

    def stall_then_drain(self):
        """Reads nothing for longer than the tests' shortened time-outs, then reads until the
        client's close arrives (a client that closes with unsent data queued only gets its FIN
        through once the data is read)."""
        time.sleep(2)
        while self.rfile.read1(1 << 20):
            pass
        raise Dropped()

    def receive_message(self):
        data = bytearray()
        first = True
        while True:
            line = self.rfile.readline()
            if not line:
                raise Dropped()
            if first and take_failure("message"):
                if fail_kind == "drop":
                    raise Dropped()
                self.stall_then_drain()  # silent
            first = False
            if line == b".\r\n":
                break
            data += line[1:] if line.startswith(b".") else line
        log(f"<message {len(data)} bytes>")
        # Saved before the reply, so that a client that has its 250 finds the file; a server
        # told to fail at the end keeps nothing.
        failing = take_failure("end")
        if not failing:
            number = next(message_numbers)
            with open(f"{args.save}/message-{number}.eml", "wb") as f:
                f.write(data)
        self.reply("end", "250 OK queued", failing)


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


with Server(("127.0.0.1", 0), Session) as server:
    print(f"PORT {server.server_address[1]}", flush=True)
    server.serve_forever()
