#!/usr/bin/python3
"""Loopback FTP server for the tests only (pyftpdlib).

Serves --root to one user. --timeout drops idle control connections after that many seconds;
--login makes a session start in that folder below the root instead of the root itself;
--no-mlsd leaves MLSD out, so clients fall back to LIST; when the file named by --drop-file
appears, every control connection is dropped and the file removed. A RETR of a file named "stall.bin"
announces the transfer and then sends nothing (a stalled server). --cut-after N sends only the
first N bytes of a larger file and still reports the transfer complete (a connection cut on the
way that the server did not notice). --banner-lines N greets with a reply of N lines (an oversized
reply); --drip greets with a reply that comes one byte at a time and never ends; --pasv-reply TEXT
refuses EPSV and answers PASV with "227 Entering Passive Mode (TEXT)"; "--pasv-reply shift" opens the
passive port but writes it as (p1 - 1, p2 + 256), the same number with a byte out of range; --silent
takes connections and never answers (a server that hangs). --break-store-after N ends every upload
after N bytes: the data connection is closed, the reply is 426, and the part received stays under
the name the client stored to. --hang-up-after-store closes the control connection where the reply
to a finished upload would come. --refuse-rename rnfr refuses every RNFR with 550 (an account without
the rename right), "rnto" every RNTO with 553, "over" an RNTO onto an existing file with 550 (a server
that renames only onto a free name), "upload" every RNTO of an uploaded file (a name holding ".upload-")
while the file it would replace may move aside and back, "stuck" every RNTO except one onto a name
holding ".previous-" (the old file moves aside and cannot come back). --refuse-delete refuses every DELE with 550. --quota N ends every upload after N bytes like
--break-store-after, with the reply "552" of a full disk. --store-rate N takes an upload's data at
N bytes a second (a slow line, so a test can cancel an upload of a small file on its way). Prints its
port on the first line.
"""
import argparse
import io
import os
import re
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FileProducer, FTPHandler, ThrottledDTPHandler
from pyftpdlib.log import logger
from pyftpdlib.servers import FTPServer

from silent import silent


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--timeout", type=float, default=300)
    parser.add_argument("--login", default="")
    parser.add_argument("--no-mlsd", action="store_true")
    parser.add_argument("--drop-file", default="")
    parser.add_argument("--cut-after", type=int, default=-1)
    parser.add_argument("--banner-lines", type=int, default=0)
    parser.add_argument("--drip", action="store_true")
    parser.add_argument("--pasv-reply", default="")
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--break-store-after", type=int, default=-1)
    parser.add_argument("--hang-up-after-store", action="store_true")
    parser.add_argument("--refuse-rename", choices=["", "rnfr", "rnto", "over", "upload", "stuck"], default="")
    parser.add_argument("--refuse-delete", action="store_true")
    parser.add_argument("--store-rate", type=int, default=0)
    parser.add_argument("--quota", type=int, default=-1)
    args = parser.parse_args()
    if args.silent:
        return silent()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    class Handler(FTPHandler):
        def handle(self):
            if not args.drip:
                return FTPHandler.handle(self)
            self.push("220-")

            def drip():
                if self._closed or self._closing:
                    timer.cancel()
                else:
                    self.push("x")
            timer = self.ioloop.call_every(0.05, drip)

        def ftp_RNFR(self, path):
            if args.refuse_rename == "rnfr":
                self.respond("550 Keine Berechtigung zum Umbenennen.")
                return
            return FTPHandler.ftp_RNFR(self, path)

        def ftp_RNTO(self, path):
            source = os.path.basename(self._rnfr or "")
            if args.refuse_rename == "rnto" or (args.refuse_rename == "over" and os.path.exists(path)) or \
                    (args.refuse_rename == "upload" and ".upload-" in source) or \
                    (args.refuse_rename == "stuck" and ".previous-" not in os.path.basename(path)):
                self._rnfr = None
                self.respond("553 Umbenennen nicht erlaubt.")
                return
            return FTPHandler.ftp_RNTO(self, path)

        def ftp_DELE(self, path):
            if args.refuse_delete:
                self.respond("550 Keine Berechtigung zum Loeschen.")
                return
            return FTPHandler.ftp_DELE(self, path)

        def ftp_EPSV(self, line):
            if not args.pasv_reply:
                return FTPHandler.ftp_EPSV(self, line)
            self.respond("502 EPSV not implemented.")

        def ftp_PASV(self, line):
            if args.pasv_reply in ("", "shift"):
                return FTPHandler.ftp_PASV(self, line)
            self.respond("227 Entering Passive Mode (%s)." % args.pasv_reply)

        def respond(self, resp, *rest, **named):
            if args.hang_up_after_store and resp.startswith("226 ") and self.data_channel and \
                    self.data_channel.receive:
                self.ioloop.call_later(0.1, self.close)  # once the data channel is done with
                return None
            found = re.search(r"\((\d+),(\d+),(\d+),(\d+),(\d+),(\d+)\)", resp)
            if args.pasv_reply == "shift" and resp.startswith("227 ") and found:
                n = [int(x) for x in found.groups()]
                n[4] -= 1
                n[5] += 256
                resp = "227 Entering Passive Mode (%s)." % ",".join(str(x) for x in n)
            return FTPHandler.respond(self, resp, *rest, **named)

        def on_login(self, username):
            if args.login:
                self.fs.cwd = "/" + args.login.strip("/")

        def ftp_RETR(self, file):
            if os.path.basename(file) == "stall.bin":
                self.respond("150 File status okay. About to open data connection.")
                return
            if args.cut_after >= 0 and os.path.getsize(file) > args.cut_after:
                with open(file, "rb") as whole:
                    fd = io.BytesIO(whole.read(args.cut_after))
                fd.name = file
                self.push_dtp_data(FileProducer(fd, self._current_type), isproducer=True, file=fd, cmd="RETR")
                return file
            return FTPHandler.ftp_RETR(self, file)

    class BreakingDTP(DTPHandler):
        def handle_read(self):
            DTPHandler.handle_read(self)
            if args.break_store_after >= 0 and self.receive and not self._closed and \
                    self.tot_bytes_received >= args.break_store_after:
                self._resp = ("426 Verbindung getrennt; Uebertragung abgebrochen.", logger.info)
                self.close()
            if args.quota >= 0 and self.receive and not self._closed and self.tot_bytes_received >= args.quota:
                self._resp = ("552 Speicherplatz erschoepft.", logger.info)
                self.close()

        handle_read_event = handle_read  # the loop calls this name, bound in the base class

    class SlowDTP(ThrottledDTPHandler):
        read_limit = args.store_rate

    Handler.authorizer = authorizer
    Handler.dtp_handler = SlowDTP if args.store_rate > 0 else BreakingDTP
    Handler.timeout = args.timeout
    Handler.banner = "QUV-Testserver bereit."
    if args.banner_lines > 0:
        Handler.banner = "".join("Zeile %06d der langen Begruessung\r\n" % i for i in range(args.banner_lines)) + "Ende"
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
