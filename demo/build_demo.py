#!/usr/bin/env python3
"""Lays out the embedded demo: a demo academy on SQLite files, a drive C
folder with the portal and some courses installed (some current, some
behind, one missing), the vendor web site's pages, and the deployment
settings that point the programs at all of it.

Usage: build_demo.py --bin BUILD_BIN --out FOLDER [--port N] [--portal-behind] [--setup EXE]
"""
import argparse
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE / "installer"))
from make_installer import write_installer  # noqa: E402

# Course names of the numbered course table ([Courses] of the portal's INI).
COURSE_NAMES = {1: "Reading", 2: "Speaking", 3: "Writing", 4: "Grammar", 5: "Listening",
                6: "Idioms", 7: "Debate", 8: "News", 9: "Songs", 11: "Phonics", 12: "Spelling",
                13: "Essay", 17: "Classic", 18: "Story", 20: "Drama"}

# programno, program, version, lastversion, pversion (file base name), showit, vmemo
PROGRAMS = [
    (1, "Reading_2016", "V2.1", "V2.0", "pVersion_2016", "YES", "짧은 이야기 읽기 / Short stories"),
    (2, "Speaking_2016", "V3.2", "V3.1", "pVersion_2016", "YES", "말하기 연습 / Speaking drills"),
    (3, "Writing_2016", "V1.5", "V1.4", "pVersion_2016", "YES", "쓰기 / Writing workshop"),
    (14, "Zentrova_Manager", "V2.0", "V1.9", "pVersion_2016", "YES", "선생님용 관리 / Teacher tools"),
    (15, "Ardenly", "V1.2", "V1.1", "pVersion_Ardenly", "YES", "입시 준비 / Prep school"),
    (16, "Zentrova", "V5.0", "V4.9", "pVersion_2014", "YES", "메인 학습 / Main course"),
    (18, "Story2011", "V1.0", "V0.9", "pVersion_2016", "YES", "옛날 이야기 / Classic stories"),
    # Courses the update manager lists but the course list does not show.
    (4, "Grammar_2016", "V2.2", "V2.1", "pVersion_2016", "NO", ""),
    (5, "Listening_2016", "V1.3", "V1.2", "pVersion_2016", "NO", ""),
    (6, "Idioms_2016", "V1.0", "V0.9", "pVersion_2016", "NO", ""),
    (7, "Debate_2016", "V2.0", "V1.9", "pVersion_2016", "NO", ""),
    (8, "News_2016", "V4.1", "V4.0", "pVersion_2016", "NO", ""),
    (9, "Songs_2016", "V1.1", "V1.0", "pVersion_2016", "NO", ""),
    (12, "Spelling_2016", "V3.0", "V2.9", "pVersion_2016", "NO", ""),
    (13, "Essay_2016", "V1.4", "V1.3", "pVersion_2016", "NO", ""),
    # The launch-time version check of the menu and login buttons looks these
    # two up by their course keys.
    (None, "Zentrova_Manager_2016", "V2.0", "V1.9", "pVersion_2016", "NO", ""),
    (None, "Ardenly_2016", "V1.2", "V1.1", "pVersion_Ardenly", "NO", ""),
]

# Installed courses: Windows folder, executable names, version file, version.
# Speaking and Story are behind (the course list opens their patch pages),
# the prep-school program two behind (its menu button opens the full page),
# Writing is not installed at all (download prompt).
INSTALLED = [
    ("C:\\Meridan\\Brevanta\\", ["Zentrova_2.exe"], "pVersion_2014.mdb", "V5.0"),
    ("C:\\Kestrasoft\\Kestra2013\\Reading\\", ["Reading_2016_2.exe"], "pVersion_2016.mdb", "V2.1"),
    ("C:\\Kestrasoft\\Kestra2013\\Speaking\\", ["Speaking_2016_2.exe"], "pVersion_2016.mdb", "V3.1"),
    ("C:\\Kestrasoft\\Kestra2009\\Story\\", ["Story2011_2.exe"], "pVersion_2016.mdb", "V0.8"),
    # The update manager's refresh reads this one for the older course.
    ("C:\\Kestrasoft\\Kestra2009\\Story\\", [], "pVersion2011.mdb", "V0.8"),
    # Listed by the update manager: current, one behind (patch page) or two
    # behind (full page).
    ("C:\\Kestrasoft\\Kestra2013\\Grammar\\", ["Grammar_2016_2.exe"], "pVersion_2016.mdb", "V2.0"),
    ("C:\\Kestrasoft\\Kestra2013\\Listening\\", ["Listening_2016_2.exe"], "pVersion_2016.mdb", "V1.2"),
    ("C:\\Kestrasoft\\Kestra2013\\Idioms\\", ["Idioms_2016_2.exe"], "pVersion_2016.mdb", "V1.0"),
    ("C:\\Kestrasoft\\Kestra2013\\Debate\\", ["Debate_2016_2.exe"], "pVersion_2016.mdb", "V1.9"),
    ("C:\\Kestrasoft\\Kestra2013\\News\\", ["News_2016_2.exe"], "pVersion_2016.mdb", "V3.8"),
    ("C:\\Kestrasoft\\Kestra2013\\Songs\\", ["Songs_2016_2.exe"], "pVersion_2016.mdb", "V1.1"),
    ("C:\\Kestrasoft\\Kestra2013\\Spelling\\", ["Spelling_2016_2.exe"], "pVersion_2016.mdb", "V2.9"),
    ("C:\\Kestrasoft\\Kestra2013\\Essay\\", ["Essay_2016_2.exe"], "pVersion_2016.mdb", "V1.4"),
    ("C:\\Meridan\\Brev_Manager\\", ["Zentrova_Manager_2016_2.exe"], "pVersion_2016.mdb", "V2.0"),
    ("C:\\Meridan\\Brev_Manager\\Brev_Manager\\", ["Zentrova_Manager_2.exe"], "pVersion_2016.mdb", "V2.0"),
    ("C:\\Ardenly_2016\\", ["Ardenly_2016_2.exe", "Ardenly_2.exe"], "pVersion_Ardenly.mdb", "V1.0"),
    ("C:\\Kestrasoft\\Kestra2013\\Tandemo\\", ["Tandemo_2017.exe"], None, None),
]

# Installers of these courses wrote their version files as Access files.
ACCESS_VERSION_FILES = {"C:\\Kestrasoft\\Kestra2013\\Reading\\"}

# The download tool's list as the program outside fills it (an Access file),
# and the pictures the demo's FTP server holds for it.
DOWNLOAD_LIST = ["apple.jpg", "사과 그림.jpg", "not_there_yet.jpg"]
FTP_USER, FTP_PASSWORD = "demo", "demo-pictures"

PORTAL_VERSION = "V2.0"
PORTAL_FOLDER = "C:\\Meridan\\Zentrova_Main\\"


def host(out: Path, windows_path: str) -> Path:
    assert windows_path[1] == ":"
    parts = [p for p in windows_path[2:].split("\\") if p]
    return out / "drive_c" / Path(*parts) if parts else out / "drive_c"


def run_sql(path: Path, sql: str) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    with sqlite3.connect(path) as db:
        db.executescript(sql)


def access_file(binary: Path, path: Path, tables) -> None:
    """Writes an Access (Jet 4) file; tables: [(name, [(column, "text"|"long")], rows)]."""
    path.parent.mkdir(parents=True, exist_ok=True)
    table_file = path.parent / (path.name + ".json")
    table_file.write_text(json.dumps([{"name": n, "columns": c, "rows": r} for n, c, r in tables],
                               ensure_ascii=False), encoding="utf-8")
    subprocess.run([str(binary / "zentrova_demo_access_file"), str(path), str(table_file)], check=True)
    table_file.unlink()


def version_file(path: Path, versions, access_with: Path = None) -> None:
    if access_with:
        rows = [[v, 0, n] for n, v in enumerate(versions, 1)]
        access_file(access_with, path, [("pversion", [("pversion", "text"), ("version1", "long"),
                                                      ("version2", "long")], rows)])
        return
    run_sql(path, "CREATE TABLE pversion (pversion TEXT, version1 INTEGER, version2 INTEGER);")
    with sqlite3.connect(path) as db:
        for n, v in enumerate(versions, 1):
            db.execute("INSERT INTO pversion VALUES (?, 0, ?)", (v, n))


def lay_out_download_tool(out: Path, binary: Path) -> None:
    """The download tool's folder: program, settings and its Access list; the
    pictures wait in ftp/, which scripts/demo --download serves on loopback."""
    tool = out / "tools"
    tool.mkdir(parents=True)
    for name in DOWNLOAD_LIST[:-1]:
        picture = out / "ftp" / "Fennimo_2013" / name
        picture.parent.mkdir(parents=True, exist_ok=True)
        picture.write_bytes(b"demo picture " + name.encode("utf-8"))
    (out / "drive_c" / "Kestrasoft" / "Fennimo_2016").mkdir(parents=True)
    access_file(binary, tool / "DownFile2.mdb",
                [("picture", [("FileName", "text")], [[n] for n in DOWNLOAD_LIST])])
    # The tool, the helper that shows its notice boxes on Linux and the one
    # that reads its Access list.
    for name in ("Fennimo_2016_Down", "zentrova_notice", "zentrova_access_reader"):
        if (binary / name).exists():
            shutil.copy2(binary / name, tool / name)


def seed_servers(out: Path, schema: str) -> dict:
    server = out / "server"
    paths = {name: server / f"{name}.db" for name in ("main", "directory", "academy")}
    for p in paths.values():
        run_sql(p, schema)
    academy = "Provider=SQLite;Data Source=" + str(paths["academy"])
    run_sql(paths["main"], "INSERT INTO A_Corvane_ServerNo VALUES (1);")
    for db in (paths["main"], paths["academy"]):
        with sqlite3.connect(db) as c:
            c.execute("INSERT INTO Brev_p_updateversion VALUES ('Zentrova_Main', ?, 'V1.9')",
                      (PORTAL_VERSION,))
            c.execute("INSERT INTO Brev_p_updateversion VALUES ('Brev_Main', 'V7.3', 'V7.2')")
    with sqlite3.connect(paths["directory"]) as c:
        c.execute("INSERT INTO Server_Info VALUES ('1', '127.0.0.1', ?, ?, ?, ?, ?, ?)",
                  (academy,) * 6)
    with sqlite3.connect(paths["academy"]) as c:
        c.executemany("INSERT INTO rpuser VALUES (?, ?, 'YES', ?, ?, 'Sunrise Academy', ?)", [
            ("kim", "1234", "S1001", "김민준", "Student"),
            ("lee", "5678", "T2001", "이서연", "Teacher"),
        ])
        c.execute("INSERT INTO rptutor VALUES ('DEMO-PC', 'lee', '5678')")
        c.execute("INSERT INTO rpacademy VALUES (57, 'Sunrise Academy', 'YES', 'NONE', 'NO')")
        c.executemany("INSERT INTO ZTV_Program VALUES (?, ?, ?, ?, ?, ?, ?)", PROGRAMS)
        c.execute("INSERT INTO ZTV_screen VALUES ('Winter_2026')")
    return paths


def installer_target(key: str):
    """What the installer offered on a page key's pages installs: Windows
    folder, executable names, version file and the version the server lists
    as current."""
    current = {program: version for _, program, version, *_ in PROGRAMS}
    fixed = {
        "Zentrova_Main": (PORTAL_FOLDER, [], "pversion_2014.mdb", PORTAL_VERSION),
        "Zentrova": ("C:\\Meridan\\Brevanta\\", ["Zentrova_2.exe"], "pVersion_2014.mdb", "V5.0"),
        "Zentrova_Manager": ("C:\\Meridan\\Brev_Manager\\", ["Zentrova_Manager_2016_2.exe"],
                             "pVersion_2016.mdb", "V2.0"),
        "Ardenly": ("C:\\Ardenly_2016\\", ["Ardenly_2016_2.exe", "Ardenly_2.exe"],
                    "pVersion_Ardenly.mdb", "V1.2"),
        "Story2011": ("C:\\Kestrasoft\\Kestra2009\\Story\\", ["Story2011_2.exe"],
                      "pVersion_2016.mdb", "V1.0"),
        "Tandemo": ("C:\\Kestrasoft\\Kestra2013\\Tandemo\\", ["Tandemo_2017.exe"], None, None),
        "Brev_Test": ("C:\\Meridan\\Brev_Test\\", ["Brev_Test_2014_2.exe"], "pVersion_2016.mdb",
                      "V1.0"),
    }
    fixed["Brev_Manager"] = fixed["Zentrova_Manager"]
    fixed["Ardenly_2016"] = fixed["Ardenly"]
    if key in fixed:
        return fixed[key]
    name = key[:-len("_2013")] if key.endswith("_2013") else key
    return (f"C:\\Kestrasoft\\Kestra2013\\{name}\\", [f"{name}_2016_2.exe"], "pVersion_2016.mdb",
            current.get(f"{name}_2016", "V1.0"))


def smaller_course(binary: Path, work: Path) -> Path:
    """The sample course without its debugging symbols, for the installers."""
    sample = binary / "zentrova_sample_course"
    stripped = work / "zentrova_sample_course"
    if subprocess.run(["strip", "-o", str(stripped), str(sample)],
                      stderr=subprocess.DEVNULL).returncode == 0:
        return stripped
    return sample


def write_site(out: Path, course: Path, setup: Path = None) -> None:
    """The vendor's pages; with setup (the Windows setup program made by
    scripts/package), the portal's pages offer it beside the shell installer."""
    site = out / "site"
    (site / "download" / "files").mkdir(parents=True, exist_ok=True)
    page = ("<!doctype html><html><head><meta charset='utf-8'><title>{title}</title></head>"
            "<body style='font-family:sans-serif;background:#f4f7fb;margin:40px'>"
            "<h1 style='color:#1a4f8b'>{title}</h1><p>{text}</p>{windows}"
            "<p><a href='{href}'>{link}</a></p></body></html>")
    windows_setup = ""
    if setup:
        shutil.copy2(setup, site / "download" / "files" / setup.name)
        windows_setup = (f"<p><a href='files/{setup.name}'>{setup.name} "
                         "(Windows 설치 프로그램 / Windows setup)</a></p>")
    (site / "index.html").write_text(page.format(
        title="Nuvatek Learning", text="케스트라소프트 홈페이지 / The vendor's home page.",
        windows="", href="download/C_Zentrova.html", link="Programs"), encoding="utf-8")
    keys = {"Zentrova_Main", "Zentrova", "Zentrova_Manager", "Ardenly", "Ardenly_2016", "Brev_Manager",
            "Brev_Test", "Tandemo"}
    keys |= {f"{name}_2013" for name in COURSE_NAMES.values()} | set(COURSE_NAMES.values())
    keys |= {"Story2011"}
    for key in sorted(keys):
        folder, executables, vfile, version = installer_target(key)
        setup = f"{key}_setup.sh"
        write_installer(site / "download" / "files" / setup, key, host(out, folder), course,
                        executables, vfile, version)
        for suffix, kind in (("", "Full version"), ("_Patch", "Update (patch)"),
                             ("_Patch2", "Update (patch)")):
            (site / "download" / f"C_{key}{suffix}.html").write_text(page.format(
                title=f"{key} — {kind}",
                text=f"설치 파일을 내려받아 실행하십시오. Download the installer of {key} and run it.",
                windows=windows_setup if key == "Zentrova_Main" else "",
                href=f"files/{setup}", link=f"{setup} (설치 파일 / installer)"), encoding="utf-8")


def ini(path: Path, text: str) -> None:
    path.write_text(text.strip() + "\n", encoding="utf-8")


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, type=Path)
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--port", type=int, default=8765)
    parser.add_argument("--ftp-port", type=int, default=8766,
                        help="loopback port of the demo's picture FTP server")
    parser.add_argument("--setup", type=Path,
                        help="the Windows setup program, offered on the portal's pages")
    parser.add_argument("--portal-behind", action="store_true",
                        help="install the portal one version behind the server")
    args = parser.parse_args()
    out = args.out.resolve()
    binary = args.bin.resolve()
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)

    paths = seed_servers(out, (HERE / "server_schema.sql").read_text(encoding="utf-8"))
    site = f"http://127.0.0.1:{args.port}/"

    portal = host(out, PORTAL_FOLDER)
    portal.mkdir(parents=True)
    shutil.copy2(binary / "Zentrova_2022_2", portal / "Zentrova_2022_2.exe")
    shutil.copy2(binary / "zentrova_tour", portal / "zentrova_tour")
    shutil.copy2(binary / "zentrova_access_reader", portal / "zentrova_access_reader")
    for module in [*binary.glob("libzentrova_webview*"), *binary.glob("zentrova_sound.*"),
                   *binary.glob("zentrova_web_probe.*")]:
        shutil.copy2(module, portal / module.name)
    subprocess.run([str(binary / "zentrova_demo_assets"), str(portal)], check=True,
                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    subprocess.run([str(binary / "zentrova_demo_sounds"), str(portal)], check=True)
    version_file(portal / "pversion_2014.mdb", ["V1.9" if args.portal_behind else PORTAL_VERSION])

    sample = binary / "zentrova_sample_course"
    with tempfile.TemporaryDirectory() as work:
        write_site(out, smaller_course(binary, Path(work)), args.setup)
    for folder, executables, vfile, version in INSTALLED:
        target = host(out, folder)
        target.mkdir(parents=True, exist_ok=True)
        for exe in executables:
            if sample.exists():
                shutil.copy2(sample, target / exe)
        if vfile:
            version_file(target / vfile, [version],
                         binary if folder in ACCESS_VERSION_FILES else None)
    lay_out_download_tool(out, binary)
    ini(out / "tools" / "Fennimo_2016_Down.ini", f"""
; Demo settings of the download tool: the demo's picture server on loopback.
[Ftp]
Host=127.0.0.1:{args.ftp_port}
User={FTP_USER}
Password={FTP_PASSWORD}
StallSeconds=10
[Drives]
C={out / 'drive_c'}
""")

    courses = "\n".join(f"{n}={name}" for n, name in sorted(COURSE_NAMES.items()))
    odbc = "[Odbc]\nSqliteDriver=SQLite3\nLoginTimeoutSeconds=5\n"
    ini(portal / "Zentrova_2022_2.ini", f"""
; Demo settings of the portal: the demo academy on SQLite files.
[Server]
MainServiceConnection=Provider=SQLite;Data Source={paths['main']}
DirectoryConnection=Provider=SQLite;Data Source={paths['directory']}
{odbc}
[Web]
VendorWebSite={site}
DownloadFolder={out / 'downloads'}
[Login]
TeacherFillInWord=kestraok
[Drives]
C={out / 'drive_c'}
[Computer]
VolumeSerial=1A2B3C4D
[Catalog]
OlderCourseTitle=Classic Stories
ProgramThreeTitle=Writing Workshop
[Courses]
{courses}
19.Short=Voca
19.Long=Vocabulary
""")
    ini(out / "Zentrova_2022.ini", f"""
; Demo settings of the launcher.
[Server]
LauncherConnection=Provider=SQLite;Data Source={paths['main']}
{odbc}
[Web]
VendorWebSite={site}
DownloadFolder={out / 'downloads'}
[Drives]
C={out / 'drive_c'}
""")
    launcher = binary / "Zentrova_2022"
    if launcher.exists():
        shutil.copy2(launcher, out / "Zentrova_2022")
        # Beside it: the Access reader, the helper that shows its notice boxes
        # on Linux, and the modules of its pages and its check.
        for name in ("zentrova_access_reader", "zentrova_notice"):
            shutil.copy2(binary / name, out / name)
        for module in [*binary.glob("libzentrova_webview*"), *binary.glob("zentrova_web_probe.*"),
                       *binary.glob("zentrova_launcher_pages.*")]:
            shutil.copy2(module, out / module.name)
    print(out)


if __name__ == "__main__":
    main()
