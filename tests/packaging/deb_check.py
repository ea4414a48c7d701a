#!/usr/bin/env python3
"""The Debian package as a user gets it: made by CPack from the build, its
dependencies and files as they must be, lintian without errors or warnings,
and the programs of an unpacked copy (dpkg -x) running against the demo
academy: each prints its version, and the launcher starts the unpacked
portal, whose login screen appears (offscreen).

    deb_check.py BUILD_DIR SOURCE_DIR
"""
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

BUILD = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else Path("build/dev").resolve()
SOURCE = Path(sys.argv[2]).resolve() if len(sys.argv) > 2 else Path(".").resolve()
PROGRAMS = {  # program: folder in the package
    "Zentrova_2022": "usr/lib/zentrova",
    "Zentrova_2022_2": "usr/lib/zentrova/portal",
    "Fennimo_2016_Down": "usr/lib/zentrova",
    "Swepto_2016": "usr/lib/zentrova",
}


def run(*cmd, **kw):
    return subprocess.run([str(c) for c in cmd], check=True, capture_output=True, text=True, **kw)


def version():
    for line in (SOURCE / "CMakeLists.txt").read_text().splitlines():
        if line.startswith("project(Zentrova VERSION "):
            return line.split()[2]
    raise AssertionError("no project version")


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="zentrova-deb-")
        work = Path(cls.work.name)
        run("cpack", "-G", "DEB", "-B", work / "out", cwd=BUILD)
        cls.deb = work / "out" / f"zentrova_{version()}_amd64.deb"
        cls.root = work / "root"
        run("dpkg-deb", "-x", cls.deb, cls.root)
        cls.env = dict(os.environ, QT_QPA_PLATFORM="offscreen",
                       ZENTROVA_SETTINGS_FILE=str(work / "settings.ini"),
                       ZENTROVA_LOG_DIR=str(work / "logs"))

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def test_dependencies_and_files(self):
        depends = run("dpkg-deb", "-f", self.deb, "Depends").stdout
        for package in ("unixodbc", "tdsodbc", "libsqliteodbc", "libmdb3", "libqt6widgets6",
                        "libqt6multimedia6", "libcurl4", "libsqlite3-0"):
            self.assertIn(package, depends)
        listing = run("dpkg-deb", "-c", self.deb).stdout
        for path in ["./usr/bin/zentrova -> ../lib/zentrova/Zentrova_2022",
                     "./usr/share/applications/zentrova.desktop",
                     "./usr/share/icons/hicolor/256x256/apps/zentrova.png",
                     "./etc/zentrova/Zentrova_2022.ini", "./etc/zentrova/Zentrova_2022_2.ini",
                     "./var/lib/zentrova/c/Meridan/Zentrova_Main/pVersion_2014.mdb",
                     "./usr/lib/zentrova/portal/zentrova_sound.so",
                     "./usr/lib/zentrova/portal/zentrova_web_probe.so",
                     "./usr/lib/zentrova/zentrova_web_probe.so",
                     "./usr/lib/zentrova/zentrova_launcher_pages.so -> modules/zentrova_launcher_pages.so",
                     "./usr/lib/zentrova/zentrova_notice",
                     "./usr/lib/zentrova/zentrova_access_reader",
                     "./usr/lib/zentrova/portal/zentrova_access_reader"] + [
                f"./{folder}/{program}" for program, folder in PROGRAMS.items()]:
            self.assertIn(path, listing)
        conffiles = run("dpkg-deb", "-I", self.deb, "conffiles").stdout.split()
        self.assertIn("/etc/zentrova/Zentrova_2022_2.ini", conffiles)
        # the portal's version file holds this version
        label = run("sqlite3", self.root / "var/lib/zentrova/c/Meridan/Zentrova_Main/pVersion_2014.mdb",
                    "select pversion from pversion").stdout.strip()
        self.assertEqual(label, "V" + version())

    def test_lintian_finds_no_error_or_warning(self):
        result = subprocess.run(["lintian", "--fail-on", "error,warning", str(self.deb)],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_each_program_prints_its_version(self):
        for program, folder in PROGRAMS.items():
            out = run(self.root / folder / program, "--version", env=self.env).stdout
            self.assertEqual(out.strip(), f"{program} {version()}")

    def test_the_launcher_starts_the_unpacked_portal_to_its_login_screen(self):
        demo = Path(self.work.name) / "demo"
        run(sys.executable, SOURCE / "demo" / "build_demo.py", "--bin", BUILD / "bin", "--out", demo)
        # The demo's drive C gets the unpacked portal, set up as the demo's was.
        portal_place = demo / "drive_c" / "Meridan" / "Zentrova_Main"
        unpacked = self.root / PROGRAMS["Zentrova_2022_2"]
        (unpacked / "Zentrova_2022_2.ini").unlink()
        (unpacked / "Zentrova_2022_2.ini").write_bytes((portal_place / "Zentrova_2022_2.ini").read_bytes())
        (portal_place / "Zentrova_2022_2.exe").unlink()
        (portal_place / "Zentrova_2022_2.exe").symlink_to(unpacked / "Zentrova_2022_2")

        painted = Path(self.work.name) / "painted.txt"
        launcher = subprocess.Popen(
            [str(self.root / PROGRAMS["Zentrova_2022"] / "Zentrova_2022"), "--config",
             str(demo / "Zentrova_2022.ini")], env=dict(self.env, ZENTROVA_FIRST_PAINT_FILE=str(painted)),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline and "login screen" not in (
                    painted.read_text() if painted.exists() else ""):
                time.sleep(0.05)
            report = painted.read_text() if painted.exists() else ""
            self.assertIn("login screen", report, "the portal's login screen did not appear")
            pid = int(report.split()[-1])
            self.assertEqual(Path(f"/proc/{pid}/exe").resolve(), (unpacked / "Zentrova_2022_2").resolve())
            os.kill(pid, signal.SIGKILL)
        finally:
            launcher.kill()
            launcher.wait()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
