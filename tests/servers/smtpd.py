#!/usr/bin/python3
"""Loopback SMTP server for the tests only (aiosmtpd).

Writes one JSON line per event to --log: {"event": "auth", "user", "ok", "tls"} for every login
attempt and {"event": "message", ...} for every accepted message with its envelope, whether
STARTTLS and AUTH happened in its session, and the decoded headers, text and attachments.
--cert/--key offer STARTTLS with that certificate (a login then needs TLS); without them the
server offers no STARTTLS and takes logins in the clear. --user/--password is the one valid login.
--reject ADDRESS refuses that recipient with 550. --size-limit N offers SIZE N and refuses larger mails
with 552. --silent takes connections and never answers (a
server that hangs). --trickle is a plain server without TLS and login that takes the data of a
mail slowly and logs {"event": "data-begin"} at DATA, {"event": "end-of-data"} when the line that
ends the data came, and {"event": "closed", "bytes": n, "end_of_data": bool} when the client went;
with --silent-after-data it never answers the end of the data (a server that hangs there).
Prints its port on the first line.
"""
import argparse
import asyncio
import email
import email.policy
import json
import socket
import ssl
import sys
import threading
import time

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

from silent import silent


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert", default="")
    parser.add_argument("--key", default="")
    parser.add_argument("--user", default="verein")
    parser.add_argument("--password", default="geheim")
    parser.add_argument("--reject", action="append", default=[])
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--trickle", action="store_true")
    parser.add_argument("--silent-after-data", action="store_true")
    parser.add_argument("--size-limit", type=int, default=0)
    args = parser.parse_args()
    if args.silent:
        return silent()

    def log(entry):
        with open(args.log, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry, ensure_ascii=False) + "\n")

    if args.trickle:
        return trickle(log, args.silent_after_data)

    def authenticator(server, session, envelope, mechanism, data):
        ok = False
        user = ""
        if isinstance(data, LoginPassword):
            user = data.login.decode("utf-8", "replace")
            ok = user == args.user and data.password.decode("utf-8", "replace") == args.password
        log({"event": "auth", "user": user, "ok": ok, "tls": session.ssl is not None})
        return AuthResult(success=ok, handled=False)

    class Handler:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address.lower() in (r.lower() for r in args.reject):
                return "550 Recipient rejected"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            raw = envelope.original_content or envelope.content
            msg = email.message_from_bytes(raw, policy=email.policy.default)
            text = ""
            attachments = []
            for part in msg.walk():
                if part.is_multipart():
                    continue
                if part.get_content_disposition() == "attachment":
                    payload = part.get_payload(decode=True) or b""
                    attachments.append({"name": part.get_filename() or "",
                                        "content": payload.decode("utf-8", "replace")})
                elif part.get_content_type() == "text/plain" and not text:
                    text = part.get_content()
            log({
                "event": "message",
                "from": envelope.mail_from,
                "to": list(envelope.rcpt_tos),
                "tls": session.ssl is not None,
                "auth": bool(session.authenticated),
                "subject": str(msg.get("Subject", "")),
                "header_from": str(msg.get("From", "")),
                "header_to": str(msg.get("To", "")),
                "header_cc": str(msg.get("Cc", "")),
                "has_bcc": "Bcc" in msg,
                "header_names": list(msg.keys()),
                "text": text,
                "attachments": attachments,
                "raw": raw.decode("ascii", "replace"),
            })
            return "250 Message accepted"

    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    def factory():
        limit = {"data_size_limit": args.size_limit} if args.size_limit > 0 else {}
        return SMTP(Handler(), hostname="localhost", tls_context=context, require_starttls=False,
                    authenticator=authenticator, auth_require_tls=context is not None,
                    auth_exclude_mechanism=["CRAM-MD5"], **limit)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0))
    print(server.sockets[0].getsockname()[1], flush=True)
    try:
        loop.run_forever()
    except KeyboardInterrupt:
        pass


def trickle(log, silent_after_data=False):
    """SMTP without extensions; the data are read in small pieces with pauses."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    # A small receive buffer: the client's data wait in its own buffers, not in this one.
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    listener.bind(("127.0.0.1", 0))
    listener.listen(5)
    print(listener.getsockname()[1], flush=True)

    def serve(conn):
        f = conn.makefile("rb")
        received = 0
        ended = False
        in_data = False
        try:
            conn.sendall(b"220 localhost ESMTP\r\n")
            while True:
                if not in_data:
                    line = f.readline()
                    if not line:
                        break
                    word = line.strip().upper()
                    if word.startswith(b"EHLO") or word.startswith(b"HELO"):
                        conn.sendall(b"250 localhost\r\n")
                    elif word == b"DATA":
                        log({"event": "data-begin"})
                        in_data = True
                        tail = b""
                        conn.sendall(b"354 go ahead\r\n")
                    elif word == b"QUIT":
                        conn.sendall(b"221 bye\r\n")
                        break
                    else:
                        conn.sendall(b"250 OK\r\n")
                    continue
                chunk = f.read1(8192)
                if not chunk:
                    break
                received += len(chunk)
                tail = (tail + chunk)[-5:]
                if tail == b"\r\n.\r\n":
                    ended = True
                    in_data = False
                    log({"event": "end-of-data", "bytes": received})
                    if silent_after_data:
                        while conn.recv(4096):
                            pass
                        break
                    conn.sendall(b"250 accepted\r\n")
                    continue
                time.sleep(0.01)
        except OSError:
            pass
        log({"event": "closed", "bytes": received, "end_of_data": ended})
        conn.close()

    try:
        while True:
            conn, _ = listener.accept()
            threading.Thread(target=serve, args=(conn,), daemon=True).start()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
