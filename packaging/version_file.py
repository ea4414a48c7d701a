#!/usr/bin/env python3
"""Writes the portal's version file, which the launcher compares with the
version the server lists for the portal ("V" and the product's version):

    version_file.py OUT VERSION
"""
import sqlite3
import sys
from pathlib import Path


def version_label(version: str) -> str:
    return "V" + version


def write(path: Path, version: str) -> None:
    path.unlink(missing_ok=True)
    db = sqlite3.connect(path)
    with db:
        db.execute("CREATE TABLE pversion (pversion TEXT, version1 INTEGER, version2 INTEGER)")
        db.execute("INSERT INTO pversion VALUES (?, 0, 1)", (version_label(version),))
    db.close()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: version_file.py OUT VERSION")
    write(Path(sys.argv[1]), sys.argv[2])
