#!/usr/bin/python3
"""Loopback stand-in for the portal and the update server, for the tests only.

Answers "auth.php" and "api.php" from per-action fixtures and serves the files below "/update/".
A request to auth.php with lgtype=X takes the fixture "auth-X", one to api.php with action=Y the
fixture "api-Y", a path /update/F the fixture "update/F". A request to api.php that carries further
parameters prefers, where it exists, the fixture "api-Y-K=V" of its first parameter K with the value V
for which there is one (so "action=listsportler&idl=12" takes "api-listsportler-idl=12" before
"api-listsportler"). Beside a fixture's body file may stand:
  <name>.headers   extra header lines of the answer
  <name>.status    the HTTP status (200 when missing)
  <name>.delay     seconds to wait before answering (a stalled server)
  <name>.redirect  a location the answer redirects to (302)
  <name>.cut       the answer announces the whole body, sends its first half and closes (a cut answer)
  <name>.drip      the answer announces the whole body and sends it one byte a second (a slow server)
Every request is appended to the log file as one JSON line: method, path, headers in the order
received, body. With --cert and --key it speaks HTTPS. Prints its port on the first line.
"""
import argparse
import json
import os
import re
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    lock = threading.Lock()

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *unused):
            pass

        def record(self, body):
            entry = {
                "method": self.command,
                "path": self.path,
                "request": self.requestline,
                "headers": [[k, v] for k, v in self.headers.items()],
                "body": body.decode("utf-8", "replace"),
            }
            with lock:
                with open(args.log, "a", encoding="utf-8") as f:
                    f.write(json.dumps(entry) + "\n")

        def fixture_name(self, body):
            url = urllib.parse.urlsplit(self.path)
            form = urllib.parse.parse_qs(url.query)
            if self.command == "POST":
                form.update(urllib.parse.parse_qs(body.decode("utf-8", "replace")))
            if url.path.endswith("/auth.php"):
                return "auth-" + form.get("lgtype", [""])[0]
            if url.path.endswith("/api.php"):
                action = form.get("action", [""])[0]
                pairs = urllib.parse.parse_qsl(url.query)
                if self.command == "POST":
                    pairs += urllib.parse.parse_qsl(body.decode("utf-8", "replace"))
                for key, value in pairs:
                    if key in ("action", "data"):
                        continue
                    name = "api-%s-%s=%s" % (action, key, value)
                    if re.fullmatch(r"[A-Za-z0-9_|=.-]+", name) and ".." not in name and \
                            os.path.isfile(os.path.join(args.fixtures, name)):
                        return name
                return "api-" + action
            if url.path.startswith("/update/"):
                rest = url.path[len("/update/"):]
                if ".." in rest.split("/"):
                    return None
                return os.path.join("update", rest)
            return None

        def answer(self):
            length = int(self.headers.get("Content-Length", "0") or "0")
            body = self.rfile.read(length) if length else b""
            self.record(body)
            name = self.fixture_name(body)
            base = os.path.join(args.fixtures, name) if name else None

            def extra(suffix):
                if base and os.path.isfile(base + suffix):
                    with open(base + suffix, "rb") as f:
                        return f.read()
                return None

            delay = extra(".delay")
            if delay:
                time.sleep(float(delay.decode().strip()))
            redirect = extra(".redirect")
            if redirect:
                self.send_response(302)
                self.send_header("Location", redirect.decode().strip())
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            content = extra("")
            status = extra(".status")
            code = int(status.decode().strip()) if status else (200 if content is not None else 404)
            if content is None:
                content = b"nicht gefunden"
            self.send_response(code)
            headers = extra(".headers")
            if headers:
                for line in headers.decode().splitlines():
                    if ":" in line:
                        key, value = line.split(":", 1)
                        self.send_header(key.strip(), value.strip())
            self.send_header("Content-Length", str(len(content)))
            self.end_headers()
            if extra(".drip") is not None:
                for i in range(len(content)):
                    self.wfile.write(content[i:i + 1])
                    self.wfile.flush()
                    time.sleep(1)
                return
            if extra(".cut") is not None:
                self.wfile.write(content[:len(content) // 2])
                self.wfile.flush()
                self.close_connection = True
                return
            self.wfile.write(content)

        do_GET = answer
        do_POST = answer

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
