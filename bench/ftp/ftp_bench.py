#!/usr/bin/env python3
"""Downloads and deletes N files of 20 KiB on a loopback FTP server with the
two FTP tools and with their peers, and prints files per second, client CPU
per file, peak memory and the ratios.

Peers: lftp with one command naming every file ("get a b c", "rm a b c"),
lftp with a script of one command per file, both in one session, and one
curl process per file (on a smaller share of the files: it is slow). The
tools run as they are deployed: their INI and list file in one folder.

The machine may be shared, so the contenders take turns, round after round,
and the median round of each counts (an earlier build of the tools can run
beside them: --before-download, --before-remove). A last run of each tool with
--memory-files names (10,000 by default) gives its peak memory.
"""
import argparse
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

USER = "bench"
PASSWORD = "bench-pw"
GET_FOLDER = "Fennimo_2013"
RM_FOLDER = "Corvane_2016"


def time_wait_sockets():
    count = 0
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as f:
                next(f)
                count += sum(1 for line in f if line.split()[3] == "06")
        except OSError:
            pass
    return count


def settle():
    """pyftpdlib draws passive ports from the ephemeral range: let earlier
    runs' TIME_WAIT sockets drain first."""
    while time_wait_sockets() > 6000:
        time.sleep(1)


class Server:
    def __init__(self, python, script, root, reply_delay_ms=0):
        self.process = subprocess.Popen(
            [python, script, "--root", root, "--user", USER, "--password", PASSWORD,
             "--reply-delay-ms", str(reply_delay_ms)],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.port = int(self.process.stdout.readline().split()[1])

    def stop(self):
        self.process.kill()
        self.process.wait()


class Run:
    """One program run: wall time, CPU time and peak memory of the child."""

    def __init__(self, argv, env=None, stdin=None):
        settle()
        start = time.perf_counter()
        process = subprocess.Popen(argv, env=env, stdin=subprocess.PIPE if stdin else None,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if stdin:
            process.stdin.write(stdin.encode())
            process.stdin.close()
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        self.seconds = time.perf_counter() - start
        self.cpu = usage.ru_utime + usage.ru_stime
        self.peak_kib = usage.ru_maxrss
        self.status = process.returncode


def fill(root, folder, names, size):
    path = os.path.join(root, folder)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    data = os.urandom(size)
    for name in names:
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)


def fresh_folder(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def write_list(path, table, names):
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE %s (FileName TEXT)" % table)
    db.executemany("INSERT INTO %s VALUES (?)" % table, [(n,) for n in names])
    db.commit()
    db.close()


def rows_left(path, table):
    db = sqlite3.connect(path)
    left = db.execute("SELECT count(*) FROM %s" % table).fetchone()[0]
    db.close()
    return left


class Bench:
    def __init__(self, args, work, root, port):
        self.args = args
        self.work = work
        self.root = root
        self.port = port

    def local(self):
        return fresh_folder(os.path.join(self.work, "c", "Kestrasoft", "Fennimo_2016"))

    def check_get(self, local, names, label):
        for name in names:
            if not os.path.isfile(os.path.join(local, name)):
                sys.exit("%s: %s was not fetched" % (label, name))

    def check_rm(self, label):
        left = os.listdir(os.path.join(self.root, RM_FOLDER))
        if left:
            sys.exit("%s: %d file(s) not deleted" % (label, len(left)))

    def tool(self, kind, names, before=False):
        """One run of a tool over names; kind is "get" or "rm". before: the
        earlier build given with --before-download and --before-remove."""
        program, path, list_file, table = {
            "get": ("Fennimo_2016_Down",
                    self.args.before_download if before else self.args.download,
                    "DownFile2.mdb", "picture"),
            "rm": ("Swepto_2016", self.args.before_remove if before else self.args.remove,
                   "SENDFILE_2016.mdb", "SENDFILE"),
        }[kind]
        tool = fresh_folder(os.path.join(self.work, "tool"))
        drive = os.path.join(self.work, "c")
        local = self.local()
        with open(os.path.join(tool, program + ".ini"), "w") as f:
            f.write("[Ftp]\nHost=127.0.0.1:%d\nUser=%s\nPassword=%s\n[Drives]\nC=%s\n" % (
                self.port, USER, PASSWORD, drive))
        write_list(os.path.join(tool, list_file), table, names)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen",
                   ZENTROVA_LOG_DIR=os.path.join(self.work, "log"))
        run = Run([path, "--config", os.path.join(tool, program + ".ini")], env=env)
        if rows_left(os.path.join(tool, list_file), table):
            sys.exit("tools: %s left rows in its list" % program)
        if kind == "get":
            self.check_get(local, names, "tools")
        else:
            self.check_rm("tools")
        return run

    def lftp(self, kind, names, one_command):
        local = self.local()
        script = ("set ftp:ssl-allow no; set ftp:passive-mode on; set net:max-retries 1; "
                  "set xfer:clobber on; open -u %s,%s -p %d 127.0.0.1\n" % (USER, PASSWORD, self.port))
        if kind == "get":
            script += "lcd %s\ncd %s\n" % (local, GET_FOLDER)
            script += ("get %s\n" % " ".join(names) if one_command
                       else "".join("get %s\n" % n for n in names))
        else:
            script += "cd %s\n" % RM_FOLDER
            script += ("rm %s\n" % " ".join(names) if one_command
                       else "".join("rm %s\n" % n for n in names))
        path = os.path.join(self.work, "script.lftp")
        with open(path, "w") as f:
            f.write(script)
        run = Run(["lftp", "-f", path])
        label = "lftp"
        if kind == "get":
            self.check_get(local, names, label)
        else:
            self.check_rm(label)
        return run

    def curl(self, kind, names):
        """One curl process per file: the times of all of them together."""
        local = self.local()
        base = "ftp://127.0.0.1:%d/" % self.port
        login = "%s:%s" % (USER, PASSWORD)
        total = None
        for n in names:
            if kind == "get":
                argv = ["curl", "-sS", "-u", login, base + GET_FOLDER + "/" + n,
                        "-o", os.path.join(local, n)]
            else:
                argv = ["curl", "-sS", "-I", "-u", login, "-Q", "DELE %s/%s" % (RM_FOLDER, n), base]
            run = Run(argv)
            if total is None:
                total = run
            else:
                total.seconds += run.seconds
                total.cpu += run.cpu
                total.peak_kib = max(total.peak_kib, run.peak_kib)
        if kind == "get":
            self.check_get(local, names, "curl")
        else:
            self.check_rm("curl")
        return total


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--download", required=True, help="the Fennimo_2016_Down program")
    parser.add_argument("--remove", required=True, help="the Swepto_2016 program")
    parser.add_argument("--server", required=True, help="tests/support/ftp_server.py")
    parser.add_argument("--before-download", help="an earlier Fennimo_2016_Down, to compare")
    parser.add_argument("--before-remove", help="an earlier Swepto_2016, to compare")
    parser.add_argument("--python", default=sys.executable, help="a Python with pyftpdlib")
    parser.add_argument("--files", type=int, default=1000)
    parser.add_argument("--curl-files", type=int, default=100, help="files for curl per file")
    parser.add_argument("--memory-files", type=int, default=10000)
    parser.add_argument("--size", type=int, default=20 * 1024)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--reply-delay-ms", type=float, default=0,
                        help="the server holds each reply this long (a distant server)")
    args = parser.parse_args()

    names = ["f%05d.jpg" % i for i in range(args.files)]
    curl_names = names[:args.curl_files]
    work = tempfile.mkdtemp(prefix="ftp_bench-")
    root = fresh_folder(os.path.join(work, "server"))
    server = Server(args.python, args.server, root, args.reply_delay_ms)
    bench = Bench(args, work, root, server.port)
    contenders = [
        ("tools", names, lambda kind: bench.tool(kind, names)),
        ("lftp script", names, lambda kind: bench.lftp(kind, names, False)),
        ("lftp one cmd", names, lambda kind: bench.lftp(kind, names, True)),
        ("curl per file", curl_names, lambda kind: bench.curl(kind, curl_names)),
    ]
    if args.before_download and args.before_remove:
        contenders.insert(1, ("tools before", names, lambda kind: bench.tool(kind, names, True)))
    runs = {}
    peak = {}
    try:
        fill(root, GET_FOLDER, names, args.size)
        for _ in range(args.rounds):
            for label, listed, run in contenders:
                for kind in ("get", "rm"):
                    if kind == "rm":
                        fill(root, RM_FOLDER, listed, args.size)
                    runs.setdefault((label, kind), []).append((len(listed), run(kind)))
        if args.memory_files:
            many = ["m%05d.jpg" % i for i in range(args.memory_files)]
            fill(root, GET_FOLDER, many, 1024)
            fill(root, RM_FOLDER, many, 1024)
            for kind in ("get", "rm"):
                peak[kind] = bench.tool(kind, many).peak_kib
                if kind == "rm":
                    fill(root, RM_FOLDER, many, 1024)
                if args.before_download and args.before_remove:
                    peak["before " + kind] = bench.tool(kind, many, True).peak_kib
                    if kind == "rm":
                        fill(root, RM_FOLDER, many, 1024)
                peak["lftp " + kind] = bench.lftp(kind, many, False).peak_kib
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)

    print("%d files of %d bytes (curl per file: %d), loopback pyftpdlib, replies held %g ms, "
          "median of %d rounds" % (args.files, args.size, args.curl_files, args.reply_delay_ms,
                                   args.rounds))
    print("%-14s %-4s %10s %10s %12s %10s" % ("", "", "files/s", "wall s", "CPU ms/file",
                                              "peak MiB"))
    rate = {}
    for (label, kind), results in runs.items():
        count = results[0][0]
        seconds = statistics.median(r.seconds for _, r in results)
        cpu = statistics.median(r.cpu for _, r in results) / count * 1000
        rate[(label, kind)] = count / seconds
        print("%-14s %-4s %10.0f %10.2f %12.3f %10.1f" % (
            label, kind, count / seconds, seconds, cpu,
            max(r.peak_kib for _, r in results) / 1024))
    for kind in ("get", "rm") if runs else ():  # no rounds: memory only
        ours = rate[("tools", kind)]
        print("%s: tools / " % kind + ",  ".join(
            "%s %.2fx" % (label, ours / rate[(label, kind)])
            for label, _, _ in contenders[1:]))
    if peak:
        print("peak memory with %d files: Fennimo_2016_Down %.1f MiB, Swepto_2016 %.1f MiB, "
              "lftp get %.1f MiB, lftp rm %.1f MiB" % (
                  args.memory_files, peak["get"] / 1024, peak["rm"] / 1024,
                  peak["lftp get"] / 1024, peak["lftp rm"] / 1024))
        if "before get" in peak:
            print("  the earlier build: Fennimo_2016_Down %.1f MiB, Swepto_2016 %.1f MiB" % (
                peak["before get"] / 1024, peak["before rm"] / 1024))


if __name__ == "__main__":
    main()
