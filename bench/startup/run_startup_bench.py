#!/usr/bin/env python3
"""Start-up figures against the floor, all taken in one run so that the
machine's load falls on every side alike. The floor is the static login
screen: the smallest Qt program that paints the login screen's window, its
pictures (from the same install folder) and its two text boxes, and nothing
else. A bare 1000 x 700 dialog shows what Qt itself costs.

  - the portal started directly, to its login screen painted, against the
    static login screen painted (and the bare dialog);
  - the launcher started, to the portal's login screen painted, against the
    portal started directly;
  - the portal's resident memory at the login screen against the static
    login screen's.

Each round starts the four programs in turn (the order rotates); medians
over the rounds, then the ratios. Run offscreen and under a virtual X
display (xvfb-run), one after the other. The programs note the end of
their first paint in the file named by ZENTROVA_FIRST_PAINT_FILE.

    python3 bench/startup/run_startup_bench.py [rounds] [--only offscreen|xcb]
                                               [--before BIN]

Needs a build in build/dev; it lays out its own demo academy. --before BIN
adds the launcher of another build's program folder (an earlier commit's
build/dev/bin) to the same rounds, for a before and after."""
import argparse
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BIN = ROOT / "build" / "dev" / "bin"
DEMO = ROOT / "build" / "dev" / "bench-startup-demo"
PORTAL = DEMO / "drive_c" / "Meridan" / "Zentrova_Main" / "Zentrova_2022_2.exe"
SETTLE_S = 0.2  # memory is read this long after the first paint


def lay_out_demo():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    subprocess.run([sys.executable, str(ROOT / "demo" / "build_demo.py"), "--bin", str(BIN),
                    "--out", str(DEMO), "--port", str(port)], check=True,
                   stdout=subprocess.DEVNULL)


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def first_paint(report, proc, timeout_s=30.0):
    """(microseconds since the epoch, pid) of the first paint noted in report."""
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        try:
            line = report.read_text().splitlines()[0]
            _, micros, pid = line.rsplit(maxsplit=2)
            return int(micros), int(pid)
        except (FileNotFoundError, IndexError, ValueError):
            pass
        if proc.poll() not in (None, 0):
            sys.exit(f"{proc.args[0]} ended with {proc.returncode} before painting")
        time.sleep(0.001)
    sys.exit(f"{proc.args[0]} did not paint within {timeout_s} s")


def run_once(cmd, env, work):
    """Milliseconds from the start to the first paint, and resident KiB then."""
    report = Path(work) / "painted.txt"
    report.unlink(missing_ok=True)
    env = dict(env, ZENTROVA_FIRST_PAINT_FILE=str(report))
    start_us = time.time_ns() // 1000
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    painted_us, pid = first_paint(report, proc)
    time.sleep(SETTLE_S)
    rss = resident_kib(pid)
    os.kill(pid, signal.SIGKILL)
    proc.wait(timeout=30)
    return (painted_us - start_us) / 1000.0, rss


def measure(platform, rounds, before):
    work = tempfile.mkdtemp(prefix="startup-bench-")
    env = dict(os.environ, QT_QPA_PLATFORM=platform,
               ZENTROVA_SETTINGS_FILE=str(Path(work) / "settings.ini"),
               ZENTROVA_LOG_DIR=str(Path(work) / "logs"))
    programs = {
        "bare": [str(BIN / "zentrova_bench_bare_window")],
        "static": [str(BIN / "zentrova_bench_static_login"), str(PORTAL.parent)],
        "portal": [str(PORTAL)],
        "launcher": [str(DEMO / "Zentrova_2022"), "--config", str(DEMO / "Zentrova_2022.ini")],
    }
    if before:
        programs["before"] = [str(Path(before) / "Zentrova_2022"), "--config",
                              str(DEMO / "Zentrova_2022.ini")]
    for cmd in programs.values():  # warm the file cache
        run_once(cmd, env, work)
    times = {name: [] for name in programs}
    memory = {name: [] for name in programs}
    names = list(programs)
    for r in range(rounds):
        for name in names[r % len(names):] + names[:r % len(names)]:
            ms, kib = run_once(programs[name], env, work)
            times[name].append(ms)
            memory[name].append(kib)
    shutil.rmtree(work, ignore_errors=True)

    t = {name: statistics.median(v) for name, v in times.items()}
    m = {name: statistics.median(v) / 1024.0 for name, v in memory.items()}
    print(f"== {platform}: {rounds} rounds, medians (min-max)")
    for name, label in (("bare", "bare dialog painted"),
                        ("static", "static login screen painted"),
                        ("portal", "portal -> login screen painted"),
                        ("launcher", "launcher -> login screen painted"),
                        ("before", "earlier launcher -> login painted")):
        if name not in t:
            continue
        print(f"  {label:34s} {t[name]:7.1f} ms ({min(times[name]):.1f}-{max(times[name]):.1f})"
              f"   {m[name]:5.1f} MiB resident")
    print(f"  ratio static screen / bare dialog {t['static'] / t['bare']:5.2f}")
    print(f"  ratio portal / bare dialog        {t['portal'] / t['bare']:5.2f}")
    print(f"  ratio portal / static screen      {t['portal'] / t['static']:5.2f}   (aim <= 1.15)"
          f"   portal adds {t['portal'] - t['static']:.1f} ms")
    print(f"  ratio launcher / portal           {t['launcher'] / t['portal']:5.2f}   (aim <= 1.15)"
          f"   launcher adds {t['launcher'] - t['portal']:.1f} ms")
    if before:
        print(f"  ratio earlier launcher / portal   {t['before'] / t['portal']:5.2f}"
              f"   earlier launcher adds {t['before'] - t['portal']:.1f} ms")
    print(f"  ratio memory portal / static      {m['portal'] / m['static']:5.2f}   (aim <= 1.15)"
          f"   portal adds {m['portal'] - m['static']:.1f} MiB")
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("rounds", nargs="?", type=int, default=21)
    parser.add_argument("--only", choices=("offscreen", "xcb"))
    parser.add_argument("--before", help="another build's program folder")
    parser.add_argument("--inner", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.inner:  # already under the virtual display
        measure("xcb", args.rounds, args.before)
        return
    lay_out_demo()
    if args.only != "xcb":
        measure("offscreen", args.rounds, args.before)
    if args.only != "offscreen":
        # -noreset: an X server resets itself whenever its last client leaves.
        # A desktop always has other clients; a bare Xvfb here has none, so the
        # launcher's leaving, just before the portal connects, would make the
        # portal wait for a whole server reset that no PC ever makes.
        subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24 -noreset", sys.executable,
                        __file__, str(args.rounds), "--inner"] +
                       (["--before", args.before] if args.before else []), check=True)


if __name__ == "__main__":
    main()
