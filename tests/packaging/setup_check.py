#!/usr/bin/env python3
"""The Windows setup program, installed silently into a wine prefix of its
own and checked as a user would: files, shortcuts and the uninstall entry
where they must be; the same version and a newer one installed over it keep
the settings an academy edited; a silent uninstall leaves nothing of the
setup's, while a course folder and the settings store stay. With --run, the
installed programs also print their versions with an empty WINEPATH (no DLL
from the build's prefix), and the installed launcher, against the demo's
server files, starts the installed portal, whose login screen appears.

    setup_check.py --stage STAGE --version VERSION [--run]

STAGE is what packaging/windows/stage.py laid out; the setups are made from
it with makensis here. Prints the setup's size and the install and uninstall
times."""
import argparse
import os
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
ARGS = None
PORTAL = "drive_c/Meridan/Zentrova_Main"
INSTALL = "drive_c/Program Files/Zentrova"
START_MENU = "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zentrova.lnk"
DESKTOP = "drive_c/users/Public/Desktop/Zentrova.lnk"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zentrova"


def mapped_drives(ini: Path) -> list:
    """The active lines of an INI's [Drives] section."""
    section, lines = "", []
    for line in ini.read_text(encoding="utf-8-sig", errors="replace").splitlines():
        line = line.strip()
        if line.startswith("["):
            section = line.lower()
        elif section == "[drives]" and line and not line.startswith(";") and "=" in line:
            lines.append(line)
    return lines


def newer(version: str) -> str:
    parts = version.split(".")
    parts[-1] = str(int(parts[-1]) + 1)
    return ".".join(parts)


class Setup(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="zentrova-setup-")
        work = Path(cls.work.name)
        cls.setups = {}
        for version in (ARGS.version, newer(ARGS.version)):
            out = work / f"Zentrova-{version}-setup.exe"
            subprocess.run(["makensis", "-V2", f"-DVERSION={version}", f"-DSTAGE={ARGS.stage}",
                            f"-DOUTFILE={out}", str(SOURCE / "packaging/windows/zentrova.nsi")],
                           check=True, stdout=subprocess.DEVNULL)
            cls.setups[version] = out
        print(f"setup size: {cls.setups[ARGS.version].stat().st_size / 1e6:.1f} MB", file=sys.stderr)
        cls.prefix = work / "wineprefix"
        cls.env = dict(os.environ, WINEPREFIX=str(cls.prefix), WINEDEBUG="-all",
                       WINEDLLOVERRIDES="mscoree,mshtml=", WINEPATH="")
        cls.wine("wineboot", "-i")

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], env=cls.env, stderr=subprocess.DEVNULL)
        cls.work.cleanup()

    @classmethod
    def wine(cls, *cmd, check=True):
        """Runs a command under wine and waits until every wine process ended
        (an uninstaller goes on in a copy of itself)."""
        result = subprocess.run([*cmd] if cmd[0] in ("wineboot", "wineserver") else ["wine", *cmd],
                                env=cls.env, capture_output=True, text=True)
        subprocess.run(["wineserver", "-w"], env=cls.env)
        if check and result.returncode != 0:
            raise AssertionError(f"{cmd} ended with {result.returncode}: {result.stderr}")
        return result

    def timed(self, what, *cmd):
        start = time.monotonic()
        self.wine(*cmd)
        print(f"{what}: {time.monotonic() - start:.1f} s", file=sys.stderr)

    def path(self, relative):
        return self.prefix / relative

    def uninstall_entry(self):
        result = self.wine("reg", "query", UNINSTALL_KEY, "/v", "DisplayVersion", check=False)
        return result.stdout if result.returncode == 0 else None

    def installed_files(self):
        return sorted(str(p.relative_to(self.prefix)) for root in (PORTAL, INSTALL)
                      for p in self.path(root).rglob("*") if p.is_file())

    def test_install_upgrade_and_uninstall(self):
        self.timed("install", self.setups[ARGS.version], "/S")
        for relative in [f"{PORTAL}/Zentrova_2022_2.exe", f"{PORTAL}/pVersion_2014.mdb",
                         f"{PORTAL}/Zentrova_2022_2.ini", f"{INSTALL}/Zentrova_2022.exe",
                         f"{INSTALL}/zentrova_launcher_pages.dll", f"{INSTALL}/Zentrova_2022.ini",
                         f"{INSTALL}/Uninstall.exe",
                         f"{INSTALL}/FtpTools/Fennimo_2016_Down.exe", f"{INSTALL}/FtpTools/Swepto_2016.exe",
                         f"{INSTALL}/FtpTools/Fennimo_2016_Down.ini", START_MENU, DESKTOP]:
            self.assertTrue(self.path(relative).is_file(), relative)
        self.assertIn(ARGS.version, self.uninstall_entry() or "")
        # Windows uses its own drives: a drive the settings mapped would hide
        # the portal and the courses from the launcher and the portal.
        for ini in sorted(self.path(INSTALL).rglob("*.ini")) + sorted(self.path(PORTAL).glob("*.ini")):
            self.assertEqual(mapped_drives(ini), [], ini.name)
        files = self.installed_files()

        if ARGS.run:
            self.run_installed_programs()

        # an academy edits its settings; the same version, then a newer one, go over it
        ini = self.path(f"{PORTAL}/Zentrova_2022_2.ini")
        edited = ini.read_bytes() + b"\r\n; edited by the academy\r\n"
        ini.write_bytes(edited)
        self.timed("install again", self.setups[ARGS.version], "/S")
        self.assertEqual(ini.read_bytes(), edited)
        self.timed("upgrade", self.setups[newer(ARGS.version)], "/S")
        self.assertEqual(ini.read_bytes(), edited)
        self.assertIn(newer(ARGS.version), self.uninstall_entry() or "")
        self.assertEqual(self.installed_files(), files)

        # what is not the setup's stays: a course beside the portal, the settings store
        course = self.path("drive_c/Meridan/Brevanta/Zentrova_2.exe")
        course.parent.mkdir(parents=True)
        course.write_bytes(b"a course")
        store = r"HKCU\Software\VB and VBA Program Settings\Brevanta\General Information"
        self.wine("reg", "add", store, "/v", "UserID", "/d", "kim", "/f")
        self.timed("uninstall", self.path(f"{INSTALL}/Uninstall.exe"), "/S")
        self.assertEqual(self.installed_files(), [])
        for relative in (PORTAL, INSTALL, START_MENU, DESKTOP):
            self.assertFalse(self.path(relative).exists(), relative)
        self.assertIsNone(self.uninstall_entry())
        self.assertTrue(course.is_file())
        self.assertIn("kim", self.wine("reg", "query", store, "/v", "UserID").stdout)

    def test_another_install_folder_keeps_the_portal_at_its_fixed_place(self):
        self.wine(self.setups[ARGS.version], "/S", r"/D=C:\Apps\Zentrova")
        elsewhere = "drive_c/Apps/Zentrova"
        self.assertTrue(self.path(f"{elsewhere}/Zentrova_2022.exe").is_file())
        self.assertTrue(self.path(f"{PORTAL}/Zentrova_2022_2.exe").is_file())
        self.assertFalse(self.path(INSTALL).exists())
        self.wine(self.path(f"{elsewhere}/Uninstall.exe"), "/S")
        self.assertFalse(self.path(elsewhere).exists())
        self.assertFalse(self.path(PORTAL).exists())
        self.assertIsNone(self.uninstall_entry())

    def test_a_signed_setup_verifies_against_its_certificate(self):
        work = Path(self.work.name) / "signing"
        work.mkdir()
        key, pem, pfx = work / "key.pem", work / "cert.pem", work / "cert.pfx"
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-subj", "/CN=Zentrova test signer", "-keyout", str(key), "-out", str(pem)],
                       check=True, capture_output=True)
        subprocess.run(["openssl", "pkcs12", "-export", "-passout", "pass:", "-inkey", str(key),
                        "-in", str(pem), "-out", str(pfx)], check=True, capture_output=True)
        signed = work / "setup.exe"
        signed.write_bytes(self.setups[ARGS.version].read_bytes())
        subprocess.run([str(SOURCE / "packaging/windows/sign"), str(pfx), "-", str(signed)], check=True)
        verify = subprocess.run(["osslsigncode", "verify", "-CAfile", str(pem), "-in", str(signed)],
                                capture_output=True, text=True)
        self.assertEqual(verify.returncode, 0, verify.stdout + verify.stderr)
        unsigned = subprocess.run(["osslsigncode", "verify", "-CAfile", str(pem), "-in",
                                   str(self.setups[ARGS.version])], capture_output=True, text=True)
        self.assertNotEqual(unsigned.returncode, 0)

    def run_installed_programs(self):
        for program, folder in (("Zentrova_2022_2", PORTAL), ("Zentrova_2022", INSTALL),
                                ("Fennimo_2016_Down", f"{INSTALL}/FtpTools"),
                                ("Swepto_2016", f"{INSTALL}/FtpTools")):
            self.assertEqual(self.printed_version(folder, program), f"{program} {ARGS.version}")
        self.launcher_starts_the_portal_to_its_login_screen()

    def printed_version(self, folder, program):
        """What --version prints into a file, as a user redirects it in a
        command window: a windowed program under wine gets no output of a
        Linux caller's."""
        answer = self.path("drive_c/zentrova-version.txt")
        subprocess.run(["wine", "cmd", "/c", f"{program}.exe --version > C:\\zentrova-version.txt"],
                       env=self.env, cwd=self.path(folder), capture_output=True, check=True)
        subprocess.run(["wineserver", "-w"], env=self.env)
        text = answer.read_text(encoding="utf-8", errors="replace").strip()
        answer.unlink()
        return text

    def launcher_starts_the_portal_to_its_login_screen(self):
        """A bare PC: no driver set in the settings, and none of Microsoft's
        drivers but a stand-in for the newest one, which the programs must
        choose by themselves: wine's ODBC hands it to the Linux SQLite driver,
        registered under Microsoft's name, so the demo's server files stand in
        for the academy's SQL Server. The server lists the installed version
        as current."""
        sys.path.insert(0, str(SOURCE / "demo"))
        import build_demo
        work = Path(self.work.name)
        servers = build_demo.seed_servers(work / "demo", (SOURCE / "demo/server_schema.sql").read_text())
        for db in (servers["main"], servers["academy"]):
            build_demo.run_sql(db, "UPDATE Brev_p_updateversion SET version = 'V%s' "
                                   "WHERE product = 'Zentrova_Main';" % ARGS.version)
        stand_in = "ODBC Driver 18 for SQL Server"
        sqlite_driver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"
        (work / "odbc").mkdir()
        (work / "odbc" / "odbcinst.ini").write_text(
            f"[{stand_in}]\nDriver={sqlite_driver}\n\n[SQLite3]\nDriver={sqlite_driver}\n")
        self.wine("reg", "add", r"HKLM\SOFTWARE\ODBC\ODBCINST.INI\ODBC Drivers", "/v", stand_in,
                  "/d", "Installed", "/f")

        def server(db):  # SQL Server's form; the stand-in opens the "database" file
            return f"Provider=sqloledb;Data Source=localhost;Initial Catalog={db};User Id=zentrova;Password=pw"

        odbc = "[Odbc]\r\nLoginTimeoutSeconds=5\r\n"
        web = "[Web]\r\nVendorWebSite=http://127.0.0.1:9/\r\n"
        self.path(f"{INSTALL}/Zentrova_2022.ini").write_text(
            f"[Server]\r\nLauncherConnection={server(servers['main'])}\r\n" + odbc + web,
            encoding="utf-8")
        self.path(f"{PORTAL}/Zentrova_2022_2.ini").write_text(
            f"[Server]\r\nMainServiceConnection={server(servers['main'])}\r\n"
            f"DirectoryConnection={server(servers['directory'])}\r\n"
            + odbc + web + "[Computer]\r\nVolumeSerial=1A2B3C4D\r\n", encoding="utf-8")

        def windows_path(path):
            return subprocess.run(["winepath", "-w", str(path)], env=self.env, capture_output=True,
                                  text=True, check=True).stdout.strip()

        painted, logs = work / "painted.txt", work / "logs"
        env = dict(self.env, WINEQT_QPA_PLATFORM="offscreen",
                   WINEQT_QPA_FONTDIR=windows_path("/usr/share/fonts/truetype/dejavu"),
                   ZENTROVA_FIRST_PAINT_FILE=windows_path(painted),
                   ZENTROVA_LOG_DIR=windows_path(logs), ODBCSYSINI=str(work / "odbc"))
        launcher = subprocess.Popen(["wine", str(self.path(f"{INSTALL}/Zentrova_2022.exe"))], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 120
            while time.monotonic() < deadline and "login screen" not in (
                    painted.read_text() if painted.exists() else ""):
                time.sleep(0.2)
            self.assertIn("login screen", painted.read_text() if painted.exists() else "",
                          "the installed portal's login screen did not appear")
        finally:
            launcher.kill()
            subprocess.run(["wineserver", "-k"], env=self.env)
            subprocess.run(["wineserver", "-w"], env=self.env)
        for program in ("Zentrova_2022", "Zentrova_2022_2"):
            log = (logs / f"{program}.log").read_text(encoding="utf-8")
            self.assertIn(f"chosen from those registered): {stand_in}", log)
            self.assertNotIn("EnableNonClientDpiScaling", log)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--stage", required=True, type=Path)
    parser.add_argument("--version", required=True)
    parser.add_argument("--run", action="store_true", help="the stage holds the real programs")
    ARGS, rest = parser.parse_known_args()
    ARGS.stage = ARGS.stage.resolve()
    unittest.main(argv=sys.argv[:1] + rest, verbosity=2)


if __name__ == "__main__":
    main()
