#!/usr/bin/env python3
"""A loopback FTP server for the tests and benchmarks of the FTP tools.

Binds 127.0.0.1 on a free port, prints "port N" on one line and serves until
it is stopped. Faults can be planted on named files: --die-on ends the server
in the middle of sending that file, --hang-on stops it answering there,
--double-reply-on answers any command naming it twice (as pyftpdlib answers a
command line that is too long) and carries out nothing, --endless-reply-on
answers it with a reply that never ends.
"""
import argparse
import collections
import os
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--readonly-user", help="NAME:PASSWORD of a user who may not delete")
    parser.add_argument("--die-on", help="file name: the server ends part-way through sending it")
    parser.add_argument("--hang-on", help="file name: the server stops answering part-way through it")
    parser.add_argument("--double-reply-on", help="file name: commands naming it get two replies")
    parser.add_argument("--endless-reply-on", metavar="KIND:NAME",
                        help="commands naming file NAME get a reply that never ends: KIND line "
                             "(one line), lines (lines of one reply) or trickle (one line, a "
                             "byte every 100 ms)")
    parser.add_argument("--tls-cert", help="PEM holding certificate and key: explicit FTPS")
    parser.add_argument("--reply-delay-ms", type=float, default=0,
                        help="hold every control reply this long, in order, as a distant server")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    if args.readonly_user:
        name, password = args.readonly_user.split(":", 1)
        authorizer.add_user(name, password, args.root, perm="elr")

    class FaultyFile:
        """Sends the first block of a file, then fails the way it was asked to."""

        def __init__(self, inner, fault):
            self._inner = inner
            self._fault = fault
            self._blocks = 0

        def read(self, size=-1):
            self._blocks += 1
            if self._blocks > 1:
                if self._fault == "die":
                    os._exit(3)
                time.sleep(3600)
            return self._inner.read(size)

        def __getattr__(self, name):
            return getattr(self._inner, name)

    class FaultyFS(AbstractedFS):
        def open(self, filename, mode):
            inner = super().open(filename, mode)
            base = os.path.basename(filename)
            if "r" in mode and base == args.die_on:
                return FaultyFile(inner, "die")
            if "r" in mode and base == args.hang_on:
                return FaultyFile(inner, "hang")
            return inner

    base = TLS_FTPHandler if args.tls_cert else FTPHandler

    endless_kind, _, endless_name = (args.endless_reply_on or "").partition(":")
    endless_pieces = {"line": "5" * 4096, "lines": "211-more\r\n" * 400, "trickle": "5"}

    class handler(base):
        def pre_process_command(self, line, cmd, arg):
            if args.double_reply_on and os.path.basename(arg) == args.double_reply_on:
                self.respond("500 Command too long.")
                self.respond("500 Command too long.")
                return
            if getattr(self, "_endless", False):
                return  # stuck in its reply, the server answers nothing more
            if endless_name and os.path.basename(arg) == endless_name:
                self._endless = True
                if endless_kind == "lines":
                    super().push("211-Status\r\n")
                self._send_endlessly(endless_pieces[endless_kind])
                return
            super().pre_process_command(line, cmd, arg)

        # Sent only while little waits to go out, so that the server's own
        # memory stays small whatever the client does.
        def _send_endlessly(self, piece):
            if len(self.producer_fifo) < 4:
                super().push(piece)
            delay = 0.1 if endless_kind == "trickle" else 0.001
            self.call_later(delay, self._send_endlessly, piece)

        # Replies (and the close after the last) leave in the order they were
        # made, each at least --reply-delay-ms later: commands are carried out
        # at once, as on a server across the internet.
        def push(self, data):
            self._hold(lambda: super(handler, self).push(data))

        def close_when_done(self):
            self._hold(lambda: super(handler, self).close_when_done())

        def _hold(self, send):
            if not args.reply_delay_ms:
                send()
                return
            if not hasattr(self, "_held"):
                self._held = collections.deque()
            self._held.append(send)
            self.call_later(args.reply_delay_ms / 1000.0, lambda: self._held.popleft()())

    if args.tls_cert:
        handler.certfile = args.tls_cert
    handler.authorizer = authorizer
    handler.abstracted_fs = FaultyFS
    handler.use_sendfile = False
    handler.banner = "ready"

    server = FTPServer(("127.0.0.1", 0), handler)
    server.max_cons = 2048
    print("port %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
