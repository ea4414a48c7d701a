#!/usr/bin/env python3
"""Starts the FTP tools' test server (ftp_server.py) for the Windows tests run
under wine: wine lets a Windows program start a Linux program, but neither
read its output nor stop it.

Listens on a free loopback port, printed as "port N". Each connection sends
one line, the server's arguments separated by tabs, and gets the server's
"port N" line back; a later line (or the connection's end) stops that server,
answered with "stopped" once it has ended. Windows paths among the arguments
are mapped through the wine prefix's drive links.
"""
import os
import re
import socketserver
import subprocess
import sys

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ftp_server.py")


def host_path(argument):
    drive = re.match(r"^([A-Za-z]):[\\/]", argument)
    if not drive:
        return argument
    rest = argument[3:].replace("\\", "/")
    return os.path.join(os.environ["WINEPREFIX"], "dosdevices", drive.group(1).lower() + ":", rest)


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        line = self.rfile.readline().decode("utf-8").rstrip("\r\n")
        arguments = [host_path(a) for a in line.split("\t")] if line else []
        server = subprocess.Popen([sys.executable, SERVER] + arguments, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            self.wfile.write(server.stdout.readline() or b"failed\n")
            self.wfile.flush()
            self.rfile.readline()
        finally:
            server.kill()
            server.wait()
        try:
            self.wfile.write(b"stopped\n")
            self.wfile.flush()
        except OSError:
            pass


class Broker(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    with Broker(("127.0.0.1", 0), Handler) as broker:
        print("port %d" % broker.server_address[1], flush=True)
        broker.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
