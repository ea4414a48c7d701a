#!/usr/bin/env python3
"""Downloads and then deletes N files of 20 KiB on a loopback FTP server with
the two FTP tools, with lftp (one session, sequential get / rm) and with one
curl process per file, and reports files per second and the ratios.

The tools run as they are deployed: their INI and list file in one folder.
The machine may be shared, so the contenders take turns for several rounds
and each one's best round counts.
"""
import argparse
import os
import resource
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

USER = "bench"
PASSWORD = "bench-pw"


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
    def __init__(self, script, root):
        self.process = subprocess.Popen(
            [sys.executable, script, "--root", root, "--user", USER, "--password", PASSWORD],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.port = int(self.process.stdout.readline().split()[1])

    def stop(self):
        self.process.kill()
        self.process.wait()


def fill(root, names, size):
    for folder in ("Fennimo_2013", "Corvane_2016"):
        path = os.path.join(root, folder)
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)
    for name in names:
        data = os.urandom(size)
        for folder in ("Fennimo_2013", "Corvane_2016"):
            with open(os.path.join(root, folder, name), "wb") as f:
                f.write(data)


def fresh_folder(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def check(root, local, names, label):
    for name in names:
        with open(os.path.join(root, "Fennimo_2013", name), "rb") as a, \
                open(os.path.join(local, name), "rb") as b:
            if a.read() != b.read():
                sys.exit("%s: %s differs from the server's copy" % (label, name))
    left = os.listdir(os.path.join(root, "Corvane_2016"))
    if left:
        sys.exit("%s: %d file(s) not deleted" % (label, len(left)))


def timed(run):
    settle()
    start = time.perf_counter()
    run()
    return time.perf_counter() - start


def cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def write_list(path, table, names):
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE %s (FileName TEXT)" % table)
    db.executemany("INSERT INTO %s VALUES (?)" % table, [(n,) for n in names])
    db.commit()
    db.close()


def run_tools(args, work, port, names, lists=None):
    tool = fresh_folder(os.path.join(work, "tool"))
    drive = os.path.join(work, "c")
    local = fresh_folder(os.path.join(drive, "Kestrasoft", "Fennimo_2016"))
    settings = "[Ftp]\nHost=127.0.0.1:%d\nUser=%s\nPassword=%s\n[Drives]\nC=%s\n" % (
        port, USER, PASSWORD, drive)
    for program in ("Fennimo_2016_Down", "Swepto_2016"):
        with open(os.path.join(tool, program + ".ini"), "w") as f:
            f.write(settings)
    listed = names if lists is None else lists
    write_list(os.path.join(tool, "DownFile2.mdb"), "picture", listed)
    write_list(os.path.join(tool, "SENDFILE_2016.mdb"), "SENDFILE", listed)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", ZENTROVA_LOG_DIR=os.path.join(work, "log"))

    def tool_run(program, path):
        return lambda: subprocess.run(
            [path, "--config", os.path.join(tool, program + ".ini")], env=env, check=True,
            stderr=subprocess.DEVNULL)

    get = timed(tool_run("Fennimo_2016_Down", args.download))
    rm = timed(tool_run("Swepto_2016", args.remove))
    return get, rm, local


def run_lftp(work, port, names, commands=True):
    local = fresh_folder(os.path.join(work, "lftp"))
    prelude = ("set ftp:ssl-allow no; set ftp:passive-mode on; set net:max-retries 1; "
               "set xfer:clobber on; open -u %s,%s -p %d 127.0.0.1\n" % (USER, PASSWORD, port))
    get_script = os.path.join(work, "get.lftp")
    rm_script = os.path.join(work, "rm.lftp")
    with open(get_script, "w") as f:
        f.write(prelude)
        if commands:
            f.writelines("get Fennimo_2013/%s -o %s/%s\n" % (n, local, n) for n in names)
    with open(rm_script, "w") as f:
        f.write(prelude)
        if commands:
            f.writelines("rm Corvane_2016/%s\n" % n for n in names)
    get = timed(lambda: subprocess.run(["lftp", "-f", get_script], check=True,
                                       stdout=subprocess.DEVNULL))
    rm = timed(lambda: subprocess.run(["lftp", "-f", rm_script], check=True,
                                      stdout=subprocess.DEVNULL))
    return get, rm, local


def run_curl(work, port, names):
    local = fresh_folder(os.path.join(work, "curl"))
    base = "ftp://127.0.0.1:%d/" % port
    login = "%s:%s" % (USER, PASSWORD)

    def gets():
        for n in names:
            subprocess.run(["curl", "-sS", "-u", login, base + "Fennimo_2013/" + n,
                            "-o", os.path.join(local, n)], check=True)

    def rms():
        for n in names:
            subprocess.run(["curl", "-sS", "-I", "-u", login, "-Q", "DELE Corvane_2016/" + n, base],
                           check=True, stdout=subprocess.DEVNULL)

    return timed(gets), timed(rms), local


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--download", required=True, help="the Fennimo_2016_Down program")
    parser.add_argument("--remove", required=True, help="the Swepto_2016 program")
    parser.add_argument("--server", required=True, help="tests/support/ftp_server.py")
    parser.add_argument("--files", type=int, default=1000)
    parser.add_argument("--size", type=int, default=20 * 1024)
    parser.add_argument("--rounds", type=int, default=3, help="rounds for the tools and lftp")
    args = parser.parse_args()

    names = ["f%04d.jpg" % i for i in range(args.files)]
    work = tempfile.mkdtemp(prefix="ftp_bench-")
    root = fresh_folder(os.path.join(work, "server"))
    server = Server(args.server, root)
    contenders = (("tools", lambda: run_tools(args, work, server.port, names), args.rounds),
                  ("lftp", lambda: run_lftp(work, server.port, names), args.rounds),
                  ("curl per file", lambda: run_curl(work, server.port, names), 1))
    best = {}
    cpu = {}
    try:
        for round_number in range(args.rounds):
            for label, run, rounds in contenders:
                if round_number >= rounds:
                    continue
                fill(root, names, args.size)
                before = cpu_seconds()
                get, rm, local = run()
                check(root, local, names, label)
                spent = cpu_seconds() - before
                if label not in best or get + rm < sum(best[label]):
                    best[label] = (get, rm)
                    cpu[label] = spent
        # What a run costs before its first file: program start and the
        # window's two ticks for the tools, program start for lftp.
        startup = {}
        for label, run in (("tools", lambda: run_tools(args, work, server.port, names, [])),
                           ("lftp", lambda: run_lftp(work, server.port, names, False))):
            startup[label] = min(sum(run()[:2]) / 2 for _ in range(args.rounds))
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)

    n = args.files
    print("%d files of %d bytes, loopback pyftpdlib, best of %d round(s)" % (n, args.size, args.rounds))
    print("start-up with nothing to do: tools %.0f ms, lftp %.0f ms (per program run)" % (
        startup["tools"] * 1000, startup["lftp"] * 1000))
    print("%-14s %12s %12s %12s %14s" % ("", "get files/s", "rm files/s", "both files/s",
                                         "client CPU ms"))
    rates = {}
    for label, (get, rm) in best.items():
        rates[label] = (n / get, n / rm, 2 * n / (get + rm))
        print("%-14s %12.0f %12.0f %12.0f %14.0f" % ((label,) + rates[label] + (cpu[label] * 1000,)))
    ours = rates["tools"]
    for other in ("lftp", "curl per file"):
        print("tools / %-14s get %.1fx  rm %.1fx  both %.1fx" % (
            other, ours[0] / rates[other][0], ours[1] / rates[other][1], ours[2] / rates[other][2]))


if __name__ == "__main__":
    main()
