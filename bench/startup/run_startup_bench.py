#!/usr/bin/env python3
"""Start-up to the first screen shown: the portal on the demo academy
against a bare Qt Widgets window, each started N times; prints the medians
and their ratio. Run after scripts/demo has laid out build/demo."""
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BIN = ROOT / "build" / "dev" / "bin"
DEMO = ROOT / "build" / "demo"


def time_to_shown(cmd, env):
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    line = proc.stdout.readline()
    elapsed = time.perf_counter() - start
    proc.wait(timeout=30)
    if line.strip() != b"shown":
        sys.exit(f"{cmd[0]} did not show its window")
    return elapsed


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 21
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"),
               ZENTROVA_SETTINGS_FILE=str(DEMO / "bench-settings.ini"),
               ZENTROVA_LOG_DIR=str(DEMO / "logs"))
    portal_dir = DEMO / "drive_c" / "Meridan" / "Zentrova_Main"
    portal = [str(BIN / "zentrova_bench_portal_startup"), "--config",
              str(portal_dir / "Zentrova_2022_2.ini")]
    bare = [str(BIN / "zentrova_bench_bare_window")]
    for cmd in (portal, bare):  # warm the file cache
        time_to_shown(cmd, env)
    results = {"portal": [], "bare": []}
    for _ in range(runs):
        results["portal"].append(time_to_shown(portal, env))
        results["bare"].append(time_to_shown(bare, env))
    p, b = statistics.median(results["portal"]), statistics.median(results["bare"])
    print(f"runs: {runs} each, platform {env['QT_QPA_PLATFORM']}")
    print(f"portal to login screen shown: median {p * 1000:.1f} ms")
    print(f"bare Qt Widgets window shown: median {b * 1000:.1f} ms")
    print(f"ratio: {p / b:.2f}")


if __name__ == "__main__":
    main()
