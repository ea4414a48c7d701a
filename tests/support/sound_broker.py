#!/usr/bin/env python3
"""The audio tests' sound server (sound_server.pa) for the Windows tests run
under wine: wine's audio driver plays and records through a Linux pulseaudio
named by PULSE_SERVER, and a Windows program under wine can start pactl but
not read its output.

Starts pulseaudio in a runtime folder of its own and prints
"port N runtime DIR" once it answers: the server's socket is DIR/pulse/native,
and each connection to loopback port N sends one line, pactl's arguments
separated by tabs, and gets pactl's exit code on a line, then its output.
The server stops with this program.
"""
import ctypes
import os
import signal
import socketserver
import subprocess
import sys
import tempfile
import time

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sound_server.pa")
PR_SET_PDEATHSIG = 1


def end_with_parent():
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def pactl(arguments):
    return subprocess.run(["pactl"] + arguments, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=10)


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        line = self.rfile.readline().decode("utf-8").rstrip("\r\n")
        done = pactl(line.split("\t") if line else [])
        self.wfile.write(b"%d\n" % done.returncode + done.stdout)


class Broker(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def start_server(runtime):
    os.environ["XDG_RUNTIME_DIR"] = runtime
    os.environ["PULSE_SERVER"] = "unix:" + os.path.join(runtime, "pulse", "native")
    log = open(os.path.join(runtime, "pulseaudio.log"), "w+b")
    server = subprocess.Popen(
        ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "-F", SCRIPT,
         "--disable-shm=true"],
        stdin=subprocess.DEVNULL, stdout=log, stderr=log, preexec_fn=end_with_parent)
    deadline = time.monotonic() + 15
    while pactl(["info"]).returncode != 0:
        if server.poll() is not None or time.monotonic() > deadline:
            server.kill()
            log.seek(0)
            sys.exit("pulseaudio did not answer: " + log.read().decode(errors="replace"))
        time.sleep(0.05)
    return server


def main():
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    with tempfile.TemporaryDirectory(prefix="zentrova-sound-") as runtime:
        server = start_server(runtime)
        try:
            with Broker(("127.0.0.1", 0), Handler) as broker:
                print("port %d runtime %s" % (broker.server_address[1], runtime), flush=True)
                broker.serve_forever()
        finally:
            server.terminate()
            server.wait()


if __name__ == "__main__":
    sys.exit(main())
