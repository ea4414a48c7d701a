#!/usr/bin/env python3
"""Lays out a class of PCs on the demo academy's servers: the servers as the
demo seeds them, one student per user (load001, load002, ...) with old and
recent activity rows, and for each PC its own folder: its deployment INI
(its own volume serial, so its own computer number), its own settings store
and a drive C with the portal's and the courses' version files and stand-ins
for their programs. PC i logs in as user i modulo the number of users, so
with fewer users than PCs some users try two PCs at once.

Usage: lay_out_pcs.py --out FOLDER --pcs N --users U
"""
import argparse
import datetime
import json
import shutil
import sqlite3
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "demo"))
import build_demo  # noqa: E402

# Activity rows of each user: the login purges those ten days or more old.
OLD_DAYS, RECENT_DAYS = 30, 1
ROWS_PER_AGE = 2


def seed_users(academy: Path, users: int) -> None:
    today = datetime.date.today()
    with sqlite3.connect(academy) as c:
        for n in range(1, users + 1):
            c.execute("INSERT INTO rpuser VALUES (?, ?, 'YES', ?, ?, 'Sunrise Academy', 'Student')",
                      (f"load{n:03}", f"pw{n:03}", f"L{n:04}", f"Student {n}"))
            for days in (OLD_DAYS, RECENT_DAYS) * ROWS_PER_AGE:
                c.execute("INSERT INTO TV_Academy VALUES (?, ?)",
                          (f"L{n:04}", f"{today - datetime.timedelta(days=days)} 00:00:00"))


def lay_out_pc(folder: Path, servers: dict, user: int) -> None:
    for windows_folder, executables, version_file, version in build_demo.INSTALLED:
        target = build_demo.host(folder, windows_folder)
        target.mkdir(parents=True, exist_ok=True)
        for exe in executables:
            (target / exe).write_bytes(b"MZ")
        if version_file:
            build_demo.version_file(target / version_file, [version])
    portal = build_demo.host(folder, build_demo.PORTAL_FOLDER)
    portal.mkdir(parents=True, exist_ok=True)
    build_demo.version_file(portal / "pversion_2014.mdb", [build_demo.PORTAL_VERSION])
    courses = "\n".join(f"{n}={name}" for n, name in sorted(build_demo.COURSE_NAMES.items()))
    serial = f"{0x10000000 + int(folder.name[2:]):08X}"
    build_demo.ini(portal / "Zentrova_2022_2.ini", f"""
[Server]
MainServiceConnection=Provider=SQLite;Data Source={servers['main']}
DirectoryConnection=Provider=SQLite;Data Source={servers['directory']}
[Odbc]
SqliteDriver=SQLite3
[Drives]
C={folder / 'drive_c'}
[Computer]
VolumeSerial={serial}
[Courses]
{courses}
""")
    (folder / "login.json").write_text(
        json.dumps({"name": f"load{user:03}", "password": f"pw{user:03}"}), encoding="utf-8")


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--pcs", required=True, type=int)
    parser.add_argument("--users", required=True, type=int)
    args = parser.parse_args()
    out = args.out.resolve()
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    servers = build_demo.seed_servers(out, (ROOT / "demo" / "server_schema.sql").read_text(encoding="utf-8"))
    seed_users(servers["academy"], args.users)
    for pc in range(args.pcs):
        lay_out_pc(out / f"pc{pc:03}", servers, pc % args.users + 1)


if __name__ == "__main__":
    main()
