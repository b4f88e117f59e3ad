#!/usr/bin/env python3
"""A well-behaved SMTP server for tests, on aiosmtpd, with AUTH LOGIN and TLS.

Prints "PORT <n>" once it listens on 127.0.0.1. --tls starttls|implicit|none chooses how TLS is
offered (certificate and key from --cert and --key). Logins (user "ann", password "s3cret")
and received messages are logged to --log; messages are saved as message-<n>.eml in --save.

--bearer-file names a file of access tokens, one a line, read at each sign-in: XOAUTH2 and
OAUTHBEARER then take user "ann" with one of them, the client's bytes compared whole with the
ones the mechanism's definition gives. --mechanisms limits what AUTH offers.
"""
import argparse
import asyncio
import base64
import itertools
import json
import ssl

from aiosmtpd.smtp import SMTP, AuthResult

parser = argparse.ArgumentParser()
parser.add_argument("--log", required=True)
parser.add_argument("--save", required=True)
parser.add_argument("--tls", choices=["starttls", "implicit", "none"], default="none")
parser.add_argument("--cert")
parser.add_argument("--key")
parser.add_argument("--auth-in-clear", action="store_true",
                    help="offer AUTH without TLS (to show that the client does not use it)")
parser.add_argument("--bearer-file")
parser.add_argument("--mechanisms", default="LOGIN,PLAIN,XOAUTH2,OAUTHBEARER")
args = parser.parse_args()

numbers = itertools.count(1)


def log(line):
    with open(args.log, "a", encoding="utf-8") as f:
        f.write(line + "\n")


def encrypted(session):
    # aiosmtpd records only STARTTLS in the session; with implicit TLS all is encrypted.
    return args.tls == "implicit" or session.ssl is not None


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (mechanism in ("LOGIN", "PLAIN") and auth_data.login == b"ann"
          and auth_data.password == b"s3cret")
    log(f"AUTH {mechanism} {auth_data.login.decode()} {'ok' if ok else 'refused'} "
        f"tls={encrypted(session)}")
    # handled=False lets aiosmtpd send the 235 or 535 itself; otherwise a failed login hangs.
    return AuthResult(success=ok, handled=False)


def accepted_tokens():
    if not args.bearer_file:
        return []
    with open(args.bearer_file, encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip()]


def expected_response(mechanism, token):
    if mechanism == "XOAUTH2":
        return b"user=ann\x01auth=Bearer " + token.encode() + b"\x01\x01"
    return b"n,a=ann,\x01auth=Bearer " + token.encode() + b"\x01\x01"


async def bearer_sign_in(server, session, mechanism, arguments):
    if len(arguments) > 1:
        try:
            response = base64.b64decode(arguments[1], validate=True)
        except ValueError:
            return AuthResult(success=False, handled=False, message="501 5.5.2 Not base64")
    else:
        response = await server.challenge_auth("")
    ok = any(response == expected_response(mechanism, t) for t in accepted_tokens())
    if ok:
        log(f"AUTH {mechanism} ann ok tls={encrypted(session)}")
        return AuthResult(success=True, handled=False)
    # The services' error report, which the client must answer before the refusal comes.
    report = json.dumps({"status": "401", "schemes": "bearer", "scope": "mail"})
    answer = await server.challenge_auth(report)
    log(f"AUTH {mechanism} refused tls={encrypted(session)} answer={answer!r}")
    return AuthResult(success=False, handled=False,
                      message="535 5.7.3 Authentication unsuccessful")


class Handler:
    async def auth_XOAUTH2(self, server, arguments):
        return await bearer_sign_in(server, server.session, "XOAUTH2", arguments)

    async def auth_OAUTHBEARER(self, server, arguments):
        return await bearer_sign_in(server, server.session, "OAUTHBEARER", arguments)

    async def handle_DATA(self, server, session, envelope):
        number = next(numbers)
        with open(f"{args.save}/message-{number}.eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        log(f"MESSAGE {number} from={envelope.mail_from} to={','.join(envelope.rcpt_tos)} "
            f"tls={encrypted(session)} peer={session.peer[1]}")
        return "250 Message accepted"


def context():
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(args.cert, args.key)
    return ctx


async def main():
    loop = asyncio.get_running_loop()
    # aiosmtpd does not see implicit TLS as TLS, so it must be told that AUTH may be offered.
    in_clear_allowed = args.auth_in_clear or args.tls == "implicit"
    offered = set(args.mechanisms.split(","))
    excluded = [m for m in ("LOGIN", "PLAIN", "XOAUTH2", "OAUTHBEARER") if m not in offered]
    kwargs = dict(authenticator=authenticator, auth_require_tls=not in_clear_allowed,
                  hostname="aiosmtpd.test", auth_exclude_mechanism=excluded)
    if args.tls == "starttls":
        kwargs["tls_context"] = context()
    server = await loop.create_server(
        lambda: SMTP(Handler(), **kwargs), "127.0.0.1", 0,
        ssl=context() if args.tls == "implicit" else None)
    print(f"PORT {server.sockets[0].getsockname()[1]}", flush=True)
    await server.serve_forever()


asyncio.run(main())
