#!/usr/bin/env python3
"""Lays out what the Windows setup installs, for makensis.

    stage.py --bin BIN --prefix PREFIX --assets ASSETS --settings SETTINGS
             --version VERSION --icon ICO --out STAGE

BIN is the Windows release build's program folder, PREFIX the Windows prefix
(Qt, SQLite, curl, the mingw runtime), ASSETS the portal's pictures and wave
files, SETTINGS a folder with the deployment INIs (a program's missing INI is
taken from its example). Each program gets every DLL it loads: the imports
that objdump lists, followed through the DLLs found in BIN and PREFIX;
anything not found there is Windows' own. Plug-ins are named below. Programs
and DLLs are stripped. STAGE ends up holding portal/, launcher/, ftp/,
settings/, zentrova.ico, files.nsh and unfiles.nsh.
"""
import argparse
import shutil
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
import version_file  # noqa: E402  (packaging/version_file.py)

OBJDUMP = "x86_64-w64-mingw32-objdump"
STRIP = "x86_64-w64-mingw32-strip"

# The Qt plug-ins each folder's programs load: the window system, the look,
# picture formats and the sound backend. (No program uses Qt Network, so no
# TLS plug-in: the FTP tools' curl speaks TLS through Windows' Schannel.)
WINDOW_PLUGINS = ["platforms/qwindows.dll", "platforms/qoffscreen.dll",
                  "styles/qwindowsvistastyle.dll", "imageformats/qico.dll",
                  "imageformats/qjpeg.dll", "imageformats/qgif.dll"]
FOLDERS = {
    # folder: (programs and modules from BIN, plug-ins, destination in the setup)
    "portal": (["Zentrova_2022_2.exe", "zentrova_sound.dll", "zentrova_web_probe.dll",
                "zentrova_access_reader.exe"],
               WINDOW_PLUGINS + ["multimedia/windowsmediaplugin.dll"],
               "${PORTAL_DIR}"),
    "launcher": (["Zentrova_2022.exe", "zentrova_launcher_pages.dll", "zentrova_web_probe.dll",
                  "zentrova_access_reader.exe"],
                 WINDOW_PLUGINS, "$INSTDIR"),
    "ftp": (["Fennimo_2016_Down.exe", "Swepto_2016.exe", "zentrova_access_reader.exe"], [],
            "$INSTDIR\\FtpTools"),
}
# Programs a folder holds only when the build made them.
OPTIONAL = {"zentrova_access_reader.exe"}
SETTINGS = {
    "Zentrova_2022_2.ini": "portal/Zentrova_2022_2.example.ini",
    "Zentrova_2022.ini": "launcher/Zentrova_2022.example.ini",
    "Fennimo_2016_Down.ini": "tools/download/Fennimo_2016_Down.example.ini",
    "Swepto_2016.ini": "tools/remove/Swepto_2016.example.ini",
}
SOURCE = Path(__file__).resolve().parents[2]


def imports(binary: Path) -> list:
    out = subprocess.run([OBJDUMP, "-p", str(binary)], check=True, capture_output=True,
                         text=True).stdout
    return [line.split("DLL Name:", 1)[1].strip() for line in out.splitlines()
            if "DLL Name:" in line]


def dll_index(*folders: Path) -> dict:
    """Lower-case DLL name -> its file, first folder first."""
    index = {}
    for folder in folders:
        for dll in sorted(folder.glob("*.dll")):
            index.setdefault(dll.name.lower(), dll)
    return index


def copy_stripped(source: Path, target: Path) -> None:
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copy2(source, target)
    subprocess.run([STRIP, "--strip-unneeded", str(target)], check=True)


def stage_folder(out: Path, binaries: list, plugins: list, bin_dir: Path, prefix: Path) -> None:
    index = dll_index(bin_dir, prefix / "bin")
    todo = []
    for name in binaries:
        if not (bin_dir / name).exists():
            if name in OPTIONAL:
                continue
            raise SystemExit(f"missing from the build: {bin_dir / name}")
        copy_stripped(bin_dir / name, out / name)
        todo.append(out / name)
    for plugin in plugins:
        copy_stripped(prefix / "plugins" / plugin, out / plugin)
        todo.append(out / plugin)
    seen = set()
    while todo:
        for dll in imports(todo.pop()):
            key = dll.lower()
            if key in seen or key not in index:
                continue  # Windows' own
            seen.add(key)
            copy_stripped(index[key], out / index[key].name)
            todo.append(out / index[key].name)


def nsis_lists(stage: Path) -> None:
    """files.nsh copies every staged file; unfiles.nsh deletes the same files
    and then their folders, deepest first, when they are empty."""
    install, remove, folders = [], [], set()
    for folder, (_, _, target) in FOLDERS.items():
        root = stage / folder
        current = None
        for path in sorted(p for p in root.rglob("*") if p.is_file()):
            relative = path.relative_to(root)
            sub = "\\".join(relative.parent.parts)
            destination = target + ("\\" + sub if sub else "")
            if destination != current:
                install.append(f'SetOutPath "{destination}"')
                current = destination
            windows_relative = "\\".join(relative.parts)
            install.append(f'File "${{STAGE}}\\{folder}\\{windows_relative}"')
            remove.append(f'Delete "{target}\\{windows_relative}"')
            if sub:
                parts = relative.parent.parts
                for n in range(1, len(parts) + 1):
                    folders.add((target, "\\".join(parts[:n])))
    for target, sub in sorted(folders, key=lambda f: -f[1].count("\\")):
        remove.append(f'RMDir "{target}\\{sub}"')
    (stage / "files.nsh").write_text("\n".join(install) + "\n", encoding="utf-8")
    (stage / "unfiles.nsh").write_text("\n".join(remove) + "\n", encoding="utf-8")


def main() -> None:
    parser = argparse.ArgumentParser()
    for name in ("bin", "prefix", "assets", "icon", "out"):
        parser.add_argument("--" + name, required=True, type=Path)
    parser.add_argument("--settings", type=Path)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    stage = args.out
    if stage.exists():
        shutil.rmtree(stage)
    stage.mkdir(parents=True)
    for folder, (binaries, plugins, _) in FOLDERS.items():
        stage_folder(stage / folder, binaries, plugins, args.bin, args.prefix)
    # The pictures come in their folders (interface, button), the sounds loose.
    for asset in sorted(args.assets.iterdir()):
        copy = shutil.copytree if asset.is_dir() else shutil.copy2
        copy(asset, stage / "portal" / asset.name)
    version_file.write(stage / "portal" / "pVersion_2014.mdb", args.version)
    (stage / "settings").mkdir()
    for name, example in SETTINGS.items():
        given = args.settings / name if args.settings else None
        shutil.copy2(given if given and given.exists() else SOURCE / example,
                     stage / "settings" / name)
    shutil.copy2(args.icon, stage / "zentrova.ico")
    nsis_lists(stage)


if __name__ == "__main__":
    main()
