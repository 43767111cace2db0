#!/usr/bin/python3
"""Loopback FTP server for the tests only (pyftpdlib).

Serves --root to one user. --timeout drops idle control connections after that many seconds;
--login makes a session start in that folder below the root instead of the root itself;
--no-mlsd leaves MLSD out, so clients fall back to LIST; when the file named by --drop-file
appears, every control connection is dropped and the file removed. A RETR of a file named "stall.bin"
announces the transfer and then sends nothing (a stalled server). Prints its port on the first
line.
"""
import argparse
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--timeout", type=float, default=300)
    parser.add_argument("--login", default="")
    parser.add_argument("--no-mlsd", action="store_true")
    parser.add_argument("--drop-file", default="")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    class Handler(FTPHandler):
        def on_login(self, username):
            if args.login:
                self.fs.cwd = "/" + args.login.strip("/")

        def ftp_RETR(self, file):
            if os.path.basename(file) == "stall.bin":
                self.respond("150 File status okay. About to open data connection.")
                return
            return FTPHandler.ftp_RETR(self, file)

    Handler.authorizer = authorizer
    Handler.timeout = args.timeout
    Handler.banner = "QUV-Testserver bereit."
    Handler.auth_failed_timeout = 0.1
    if args.no_mlsd:
        Handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k != "MLSD"}
    server = FTPServer(("127.0.0.1", 0), Handler)
    if args.drop_file:
        def drop():
            if os.path.exists(args.drop_file):
                for channel in list(server.ioloop.socket_map.values()):
                    if isinstance(channel, FTPHandler):
                        channel.respond("421 Verbindung vom Server getrennt.")
                        channel.close_when_done()
                os.remove(args.drop_file)
        server.ioloop.call_every(0.05, drop)
    print(server.address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
