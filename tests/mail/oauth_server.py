#!/usr/bin/env python3
"""An OAuth 2.0 authorization server for tests, on 127.0.0.1, for one desktop client.

Prints "PORT <n>" once it listens. GET /authorize checks the client, the loopback redirect and
the S256 code challenge, then redirects to the redirect address with a code and the state
(--wrong-state alters the state, --deny answers access_denied). POST /token grants
authorization_code, checking the PKCE verifier against the challenge, and refresh_token, handing
out a new refresh token each time (as Microsoft does). Access tokens in force are written to
--bearer-file, one a line, for the SMTP server to take. GET /control/expire withdraws every
access token; GET /control/revoke withdraws every refresh token as well. Each step is logged to
--log; no token is ever logged.
"""
import argparse
import base64
import hashlib
import json
import secrets
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--log", required=True)
parser.add_argument("--save")
parser.add_argument("--bearer-file", required=True)
parser.add_argument("--client-id", default="shotwire-test")
parser.add_argument("--lifetime", type=int, default=3600)
parser.add_argument("--wrong-state", action="store_true")
parser.add_argument("--deny", action="store_true")
args = parser.parse_args()

lock = threading.Lock()
codes = {}            # code -> (challenge, redirect_uri)
access_tokens = []
refresh_tokens = set()
open(args.bearer_file, "w").close()


def log(line):
    with open(args.log, "a", encoding="utf-8") as f:
        f.write(line + "\n")


def publish():
    with open(args.bearer_file, "w", encoding="utf-8") as f:
        f.write("".join(t + "\n" for t in access_tokens))


def s256(verifier):
    digest = hashlib.sha256(verifier.encode("ascii")).digest()
    return base64.urlsafe_b64encode(digest).rstrip(b"=").decode("ascii")


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *unused):
        pass

    def send(self, status, body, headers=()):
        data = json.dumps(body).encode() if body is not None else b""
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        if url.path == "/authorize":
            self.authorize(query)
        elif url.path == "/control/expire":
            with lock:
                access_tokens.clear()
                publish()
            log("CONTROL expire")
            self.send(200, {})
        elif url.path == "/control/revoke":
            with lock:
                access_tokens.clear()
                refresh_tokens.clear()
                publish()
            log("CONTROL revoke")
            self.send(200, {})
        else:
            self.send(404, {"error": "not_found"})

    def authorize(self, query):
        redirect = query.get("redirect_uri", "")
        problems = []
        if query.get("response_type") != "code":
            problems.append("response_type")
        if query.get("client_id") != args.client_id:
            problems.append("client_id")
        if not redirect.startswith("http://127.0.0.1:"):
            problems.append("redirect_uri")
        if query.get("code_challenge_method") != "S256" or len(query.get("code_challenge", "")) != 43:
            problems.append("code_challenge")
        if not query.get("state"):
            problems.append("state")
        if problems:
            log("AUTHORIZE refused " + ",".join(problems))
            self.send(400, {"error": "invalid_request"})
            return
        state = query["state"] + ("x" if args.wrong_state else "")
        if args.deny:
            answer = {"error": "access_denied", "state": state}
        else:
            code = secrets.token_urlsafe(16)
            with lock:
                codes[code] = (query["code_challenge"], redirect)
            answer = {"code": code, "state": state}
        log(f"AUTHORIZE ok scope={query.get('scope')} login_hint={query.get('login_hint')}")
        self.send(302, None, [("Location", redirect + "?" + urllib.parse.urlencode(answer))])

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        form = dict(urllib.parse.parse_qsl(self.rfile.read(length).decode()))
        if urllib.parse.urlsplit(self.path).path != "/token":
            self.send(404, {"error": "not_found"})
            return
        grant = form.get("grant_type")
        if form.get("client_id") != args.client_id:
            self.refuse(grant, "invalid_client")
        elif grant == "authorization_code":
            self.exchange(form)
        elif grant == "refresh_token":
            self.refresh(form)
        else:
            self.refuse(grant, "unsupported_grant_type")

    def exchange(self, form):
        with lock:
            entry = codes.pop(form.get("code", ""), None)
        if entry is None or entry[1] != form.get("redirect_uri"):
            self.refuse("authorization_code", "invalid_grant", "unknown code or redirect")
        elif s256(form.get("code_verifier", "")) != entry[0]:
            self.refuse("authorization_code", "invalid_grant", "PKCE verification failed")
        else:
            self.grant("authorization_code")

    def refresh(self, form):
        token = form.get("refresh_token", "")
        with lock:
            known = token in refresh_tokens
            refresh_tokens.discard(token)
        if not known:
            self.refuse("refresh_token", "invalid_grant", "token revoked or expired")
        else:
            self.grant("refresh_token")

    def grant(self, grant):
        access = secrets.token_urlsafe(24)
        refresh = secrets.token_urlsafe(24)
        with lock:
            access_tokens.append(access)
            refresh_tokens.add(refresh)
            publish()
        log(f"TOKEN {grant} ok")
        self.send(200, {"access_token": access, "token_type": "Bearer",
                        "expires_in": args.lifetime, "refresh_token": refresh})

    def refuse(self, grant, error, description=""):
        log(f"TOKEN {grant} {error}")
        self.send(400, {"error": error, "error_description": description})


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(f"PORT {server.server_address[1]}", flush=True)
server.serve_forever()
