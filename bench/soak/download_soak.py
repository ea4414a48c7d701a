#!/usr/bin/env python3
"""A long download tool run: Fennimo_2016_Down fetches ROWS files (10,000 by
default) named by its list from a loopback FTP server, and its resident
memory, open files and sockets (/proc/PID) are sampled as it goes. The
first tenth of the run is the warm-up; the second tenth is compared with
the last.

    download_soak.py --download TOOL --server FTP_SERVER_SCRIPT [--rows N]
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "ftp"))
from ftp_bench import GET_FOLDER, PASSWORD, USER, Server, fill, fresh_folder, rows_left, write_list  # noqa: E402


def sample(pid):
    """Resident KiB, open files and sockets of the process, or None once it ended."""
    try:
        with open(f"/proc/{pid}/status") as f:
            resident = next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))
        fds = os.listdir(f"/proc/{pid}/fd")
        sockets = 0
        for fd in fds:
            try:
                sockets += os.readlink(f"/proc/{pid}/fd/{fd}").startswith("socket:")
            except OSError:
                pass
        return resident, len(fds), sockets
    except (OSError, StopIteration):
        return None


def mean(rows):
    return [sum(column) / len(rows) for column in zip(*rows)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--download", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--rows", type=int, default=10000)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="download-soak-") as work:
        root = fresh_folder(os.path.join(work, "root"))
        names = ["s%05d.jpg" % i for i in range(args.rows)]
        fill(root, GET_FOLDER, names, 1024)
        server = Server(sys.executable, args.server, root)
        try:
            tool = fresh_folder(os.path.join(work, "tool"))
            local = fresh_folder(os.path.join(work, "c", "Kestrasoft", "Fennimo_2016"))
            ini = os.path.join(tool, "Fennimo_2016_Down.ini")
            with open(ini, "w") as f:
                f.write("[Ftp]\nHost=127.0.0.1:%d\nUser=%s\nPassword=%s\n[Drives]\nC=%s\n" % (
                    server.port, USER, PASSWORD, os.path.join(work, "c")))
            write_list(os.path.join(tool, "DownFile2.mdb"), "picture", names)
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen",
                       ZENTROVA_LOG_DIR=os.path.join(work, "log"))
            start = time.perf_counter()
            process = subprocess.Popen([args.download, "--config", ini], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            samples = []  # (files fetched, resident KiB, open files, sockets)
            while process.poll() is None:
                now = sample(process.pid)
                if now:
                    samples.append((len(os.listdir(local)),) + now)
                time.sleep(0.02)
            seconds = time.perf_counter() - start
            left = rows_left(os.path.join(tool, "DownFile2.mdb"), "picture")
        finally:
            server.stop()
    if process.returncode != 0 or left or len(samples) < 20:
        sys.exit("the run failed: exit %d, %d rows left, %d samples" % (
            process.returncode, left, len(samples)))
    print("%d rows in %.1f s, %d samples" % (args.rows, seconds, len(samples)))
    print("%8s %14s %11s %8s" % ("fetched", "resident MiB", "open files", "sockets"))
    tenth = len(samples) // 10
    for fetched, resident, files, sockets in samples[tenth::max(1, tenth // 2)]:
        print("%8d %14.1f %11d %8d" % (fetched, resident / 1024, files, sockets))
    for label, part in (("second tenth", samples[tenth:2 * tenth]),
                        ("last tenth  ", samples[-tenth:])):
        _, resident, files, sockets = mean(part)
        print("%s: %.1f MiB, %.1f open files, %.1f sockets" % (label, resident / 1024, files, sockets))


if __name__ == "__main__":
    main()
