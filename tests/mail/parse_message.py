#!/usr/bin/env python3
"""Reads a message file with Python's email package (default policy) and prints what it found
as JSON: decoded headers, body lines, and each attachment's name, type and SHA-256."""
import email
import email.policy
import email.utils
import hashlib
import json
import sys

raw = open(sys.argv[1], "rb").read()
msg = email.message_from_bytes(raw, policy=email.policy.default)


def mailboxes(header):
    return [[a.display_name, a.addr_spec] for a in msg[header].addresses] if msg[header] else []


body = msg.get_body(preferencelist=("plain",))
text = body.get_content() if body else ""
# On the wire every line of the body ends with CR LF; the last one closes the last line.
text = text[:-2] if text.endswith("\r\n") else text
attachments = []
for part in msg.iter_attachments():
    data = part.get_payload(decode=True)
    attachments.append({
        "filename": part.get_filename(),
        "type": part.get_content_type(),
        "disposition": part.get_content_disposition(),
        "encoding": str(part.get("Content-Transfer-Encoding", "")),
        "sha256": hashlib.sha256(data).hexdigest(),
        "size": len(data),
    })

lines = raw.split(b"\n")
print(json.dumps({
    "from": mailboxes("From"),
    "to": mailboxes("To"),
    "subject": str(msg["Subject"]),
    "date": email.utils.parsedate_to_datetime(msg["Date"]).isoformat() if msg["Date"] else "",
    "message_id": str(msg["Message-ID"] or ""),
    "mime_version": str(msg["MIME-Version"] or ""),
    "content_type": msg.get_content_type(),
    "body_charset": body.get_content_charset() if body else "",
    "body_lines": text.split("\r\n") if body else None,
    "attachments": attachments,
    "bare_lf": sum(1 for l in lines[:-1] if not l.endswith(b"\r")),
    "longest_line": max(len(l.rstrip(b"\r")) for l in lines),
    "defects": [str(d) for p in msg.walk() for d in p.defects],
    "header_names": list(msg.keys()),
}))
