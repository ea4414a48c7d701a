#!/usr/bin/env bash
# make-prefix.sh: the Windows x86_64 prefix that the Windows build of the
# programs and their tests stand on, made on Debian 12 from Debian's own
# source packages: Qt 6.4.2 (qtbase: Core Gui Widgets OpenGL Network Test
# Concurrent, platform plugins "windows", "offscreen", "minimal";
# qtshadertools and qtmultimedia with the Windows Media Foundation backend),
# SQLite, libcurl on Schannel, GoogleTest, MDBTools' libmdb (Access files)
# and the mingw runtime DLLs.
#
#   usage: make-prefix.sh            make the prefix unless it is current
#          make-prefix.sh STEP...    run only these steps (to resume or redo one)
#          make-prefix.sh --current  exit 0 when the prefix is current, 1 when not
#          make-prefix.sh --prefix   print the prefix's folder
#   steps: apt_packages sources qtbase qtshadertools qtmultimedia gtest sqlite
#          curl mdbtools runtime check check_multimedia check_mdbtools stamp
#   env:   ZENTROVA_WIN_PREFIX  the prefix (default ~/.cache/zentrova/win-prefix-<Qt version>)
#          ZENTROVA_WIN_WORK    sources, builds, wine prefix (default ~/.cache/zentrova/win-work)
#          JOBS                 parallel compile jobs (default: every processor)
#
# The prefix is current when its stamp holds the fingerprint of this recipe
# (its build steps and the toolchain's compilers; comments do not count); the
# stamp is written only after the checks passed. Each step prints
# "TIME <step> <seconds>". apt_packages needs root.
set -euo pipefail

QT_VERSION=6.4.2
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
TC=$HERE/toolchain-mingw-w64.cmake
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/zentrova
P=${ZENTROVA_WIN_PREFIX:-$CACHE/win-prefix-$QT_VERSION}
W=${ZENTROVA_WIN_WORK:-$CACHE/win-work}
J=${JOBS:-$(nproc)}
SRC=$W/src
QTBASE=$SRC/qt6-base-$QT_VERSION+dfsg
QTMM=$SRC/qt6-multimedia-$QT_VERSION
QTST=$SRC/qt6-shadertools-$QT_VERSION
SQLITE=$SRC/sqlite3-3.40.1
CURL=$SRC/curl-7.88.1
STAMP=$P/zentrova-prefix.stamp
HOST_QT=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
export ZENTROVA_WIN_PREFIX=$P

timed() {
  local name=$1 t0
  shift
  t0=$(date +%s.%N)
  "$@"
  printf 'TIME %s %.1f\n' "$name" "$(echo "$(date +%s.%N) - $t0" | bc)"
}

cross_cmake() { cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TC" -DZENTROVA_WIN_PREFIX="$P" "$@"; }

apt_packages() {
  # Cross compiler, host build tools, the host Qt tools of the same Qt version,
  # Tcl (SQLite's amalgamation), GoogleTest's sources, wine and fonts (checks).
  # Packages already installed are left as they are.
  export DEBIAN_FRONTEND=noninteractive
  # Another apt-get may hold the package lock: wait for it rather than fail.
  apt-get install -y -q --no-install-recommends --no-upgrade -o DPkg::Lock::Timeout=600 \
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev \
    binutils-mingw-w64-x86-64 cmake ninja-build perl python3 dpkg-dev bc xz-utils tcl \
    qt6-base-dev qt6-base-dev-tools qt6-shadertools-dev googletest wine wine64 \
    fonts-dejavu-core >/dev/null
}

sources() {
  # deb-src in a private apt state: the system's apt configuration is untouched.
  mkdir -p "$W/apt/parts" "$W/apt/lists/partial" "$W/apt/cache/archives/partial" "$SRC"
  cat >"$W/apt/parts/src.sources" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  printf 'Dir::Etc::SourceList "/dev/null";\nDir::Etc::SourceParts "%s/apt/parts";\nDir::State::Lists "%s/apt/lists";\nDir::Cache "%s/apt/cache";\n' \
    "$W" "$W" "$W" >"$W/apt/apt.conf"
  APT_CONFIG=$W/apt/apt.conf apt-get update -q >/dev/null
  # The archive keeps only the newest version of each suite; bookworm's are
  # the ones named above. apt-get source applies Debian's patches.
  (cd "$SRC" && APT_CONFIG=$W/apt/apt.conf apt-get source -q \
    qt6-base sqlite3 curl qt6-shadertools qt6-multimedia >/dev/null 2>&1)
  ls -d "$QTBASE" "$QTST" "$QTMM" "$SQLITE" "$CURL" >/dev/null
}

QTBASE_OPTIONS=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_network=ON -DFEATURE_testlib=ON
  # Qt Multimedia's windows plugin includes <QtConcurrent/qtconcurrentrun.h>.
  -DFEATURE_concurrent=ON
  -DFEATURE_sql=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  # OpenGL chosen at run time as in Qt's own Windows builds; no Vulkan headers.
  # direct2d stays on: without it Qt 6.4.2's qwindows.dll fails to link.
  # direct2d1_1=OFF only skips the second copy of the windows plugin.
  -DINPUT_opengl=dynamic -DFEATURE_vulkan=OFF -DFEATURE_direct2d=ON -DFEATURE_direct2d1_1=OFF
  # Debian's +dfsg sources lack src/3rdparty/wintab, which tablet support needs.
  -DFEATURE_tabletevent=OFF
  # TLS through Windows' Schannel, no OpenSSL.
  -DFEATURE_ssl=ON -DFEATURE_schannel=ON -DFEATURE_openssl=OFF
  # Qt's bundled third-party code, never the build machine's libraries.
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF -DFEATURE_system_textmarkdownreader=OFF -DFEATURE_system_libb2=OFF
  -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_glib=OFF -DFEATURE_brotli=OFF
  -DFEATURE_androiddeployqt=OFF
)

qtbase() {
  # KEEP_BUILD=1 resumes an interrupted build instead of starting afresh.
  local B=$W/build-qtbase
  [ "${KEEP_BUILD:-0}" = 1 ] || rm -rf "$B"
  timed qtbase_configure cross_cmake -S "$QTBASE" -B "$B" "${HOST_QT[@]}" \
    -DCMAKE_INSTALL_PREFIX="$P" "${QTBASE_OPTIONS[@]}"
  timed qtbase_build cmake --build "$B" -j"$J"
  timed qtbase_install cmake --install "$B"
}

qtshadertools() {
  # Qt Multimedia compiles its shaders with qt_internal_add_shaders from the
  # target's ShaderTools package; the shader compiler (qsb) is the host's.
  local B=$W/build-qtshadertools
  [ "${KEEP_BUILD:-0}" = 1 ] || rm -rf "$B"
  timed qtshadertools_configure cross_cmake -S "$QTST" -B "$B" "${HOST_QT[@]}" \
    -DCMAKE_INSTALL_PREFIX="$P" -DCMAKE_BUILD_TYPE=Release \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  timed qtshadertools_build cmake --build "$B" -j"$J"
  timed qtshadertools_install cmake --install "$B"
}

qtmultimedia() {
  # The Windows Media Foundation backend. mingw-w64's headers and import
  # libraries are lower-case (mferror.h, libmf.a) where the sources and
  # FindWMF.cmake spell them Mferror.h, Mf: the libraries are given by path,
  # and a folder of links under the sources' spellings is searched last.
  local B=$W/build-qtmultimedia L=/usr/x86_64-w64-mingw32/lib I=/usr/x86_64-w64-mingw32/include
  local C=$W/mingw-case-include
  [ "${KEEP_BUILD:-0}" = 1 ] || rm -rf "$B"
  rm -rf "$C"
  mkdir -p "$C"
  {
    find "$I" -maxdepth 1 -printf '%f %p\n'
    find "$P/include" -mindepth 2 -maxdepth 2 -name '*.h' -printf '%f %p\n'
  } >"$C.have"
  grep -rhoE '#\s*include\s*[<"][A-Za-z0-9_]+\.h[>"]' "$QTMM/src" |
    sed -E 's/.*[<"](.*)[>"]/\1/' | sort -u >"$C.wanted"
  awk 'NR == FNR { have[$1] = 1; lc[tolower($1)] = $2; next }
       !($0 in have) && (tolower($0) in lc) { print $0, lc[tolower($0)] }' "$C.have" "$C.wanted" |
    while read -r h target; do ln -s "$target" "$C/$h"; done
  local wmf=() lib
  for lib in STRMIIDS AMSTRMID DMOGUIDS UUID MSDMO OLE32 OLEAUT32 MF MFUUID MFPLAT MFCORE PROPSYS; do
    wmf+=("-DWMF_${lib}_LIBRARY=$L/lib${lib,,}.a")
  done
  timed qtmultimedia_configure cross_cmake -S "$QTMM" -B "$B" "${HOST_QT[@]}" \
    -DCMAKE_INSTALL_PREFIX="$P" -DCMAKE_BUILD_TYPE=Release \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_ffmpeg=OFF -DFEATURE_gstreamer=OFF -DCMAKE_CXX_FLAGS="-idirafter $C" "${wmf[@]}"
  timed qtmultimedia_build cmake --build "$B" -j"$J"
  timed qtmultimedia_install cmake --install "$B"
}

gtest() {
  # Debian's googletest package ships the sources.
  local B=$W/build-gtest
  rm -rf "$B"
  cross_cmake -S /usr/src/googletest -B "$B" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$P" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON >/dev/null
  cmake --build "$B" -j"$J" >/dev/null
  cmake --install "$B" >/dev/null
}

sqlite() {
  # The amalgamation is generated on the host (tclsh), then built as a DLL.
  local H=$W/build-sqlite-host B=$W/build-sqlite
  rm -rf "$H" "$B"
  mkdir -p "$H" "$B"
  (cd "$H" && "$SQLITE/configure" --disable-tcl >/dev/null && make -j"$J" sqlite3.c >/dev/null)
  cp "$H/sqlite3.c" "$H/sqlite3.h" "$B/"
  (cd "$B" && x86_64-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_FTS5 \
    -DSQLITE_API='__declspec(dllexport)' -shared -o sqlite3.dll sqlite3.c \
    -Wl,--out-implib,libsqlite3.dll.a)
  mkdir -p "$P/bin" "$P/lib" "$P/include"
  cp "$B/sqlite3.dll" "$P/bin/"
  cp "$B/libsqlite3.dll.a" "$P/lib/"
  cp "$B/sqlite3.h" "$P/include/"
  cp "$SQLITE/src/sqlite3ext.h" "$P/include/" 2>/dev/null || true
}

curl() {
  local B=$W/build-curl
  rm -rf "$B"
  cross_cmake -S "$CURL" -B "$B" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P" \
    -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF \
    -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DCURL_DISABLE_LDAP=ON \
    -DENABLE_MANUAL=OFF -DUSE_NGHTTP2=OFF >/dev/null
  cmake --build "$B" -j"$J" >/dev/null
  cmake --install "$B" >/dev/null
}

mdbtools() {
  # MDBTools' libmdb (1.0 needs no glib) as a DLL from Debian's source package,
  # so that a PC without an Access driver reads Access files. Debian has no
  # iconv for mingw; without one libmdb turns Korean text into '?' or cuts
  # it, so an iconv of our own over Windows' code pages (iconv/) is built in.
  # Its sources come from a private apt state of their own: the Qt sources
  # above stay pinned to bookworm, while the archive here serves MDBTools'
  # tarballs of the newer suite only (its .dsc may be missing: unpacked by hand).
  local A=$W/apt-mdbtools B=$W/build-mdbtools S version
  mkdir -p "$A/parts" "$A/lists/partial" "$A/cache/archives/partial" "$SRC/mdbtools"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: trixie\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    >"$A/parts/src.sources"
  printf 'Dir::Etc::SourceList "/dev/null";\nDir::Etc::SourceParts "%s/parts";\nDir::State::Lists "%s/lists";\nDir::Cache "%s/cache";\n' \
    "$A" "$A" "$A" >"$A/apt.conf"
  APT_CONFIG=$A/apt.conf apt-get update -q >/dev/null
  (cd "$SRC/mdbtools" && APT_CONFIG=$A/apt.conf apt-get source --download-only -q mdbtools >/dev/null 2>&1) || true
  rm -rf "$B" && mkdir -p "$B/include"
  tar -xf "$(ls "$SRC"/mdbtools/mdbtools_1.0.*.orig.tar.* | tail -1)" -C "$B"
  S=$(ls -d "$B"/mdbtools-1.0.* | tail -1)
  version=${S##*/mdbtools-}
  sed -e 's/@HAVE_ICONV_H@/1/; s/@HAVE_XLOCALE_H@/0/; s/@GLIB_INCLUDE_HEADER@/mdbfakeglib.h/' \
    -e 's/@LOCALE_T@/_locale_t/' "$S/include/mdbtools.h.in" >"$B/include/mdbtools.h"
  sed -e "s/@PACKAGE@/mdbtools/; s/@VERSION@/$version/" "$S/include/mdbver.h.in" >"$B/include/mdbver.h"
  cp "$S/include/mdbfakeglib.h" "$S/include/mdbprivate.h" "$HERE/iconv/iconv.h" "$B/include/"
  local sources=() c
  for c in catalog file table data dump backend money sargs index like write stats map props \
    worktable options iconv version rc4 fakeglib; do
    sources+=("$S/src/libmdb/$c.c")
  done
  # What its configure would find: thread-local storage, an iconv that takes
  # char** (no const).
  x86_64-w64-mingw32-gcc-posix -O2 -shared -DTLS=_Thread_local -DHAVE_ICONV -DICONV_CONST= -I"$B/include" \
    "${sources[@]}" "$HERE/iconv/iconv.c" -o "$B/libmdb-3.dll" -Wl,--out-implib,"$B/libmdb.dll.a"
  # The headers go to a folder of their own: iconv.h must not stand in the
  # prefix's include folder for anything else to find.
  mkdir -p "$P/bin" "$P/lib/pkgconfig" "$P/include/mdbtools"
  cp "$B/libmdb-3.dll" "$P/bin/"
  cp "$B/libmdb.dll.a" "$P/lib/"
  cp "$B"/include/*.h "$P/include/mdbtools/"
  cat >"$P/lib/pkgconfig/libmdb.pc" <<PC
prefix=$P
Name: libmdb
Description: MDB Tools' Access file library (no glib, Windows code pages)
Version: $version
Libs: -L\${prefix}/lib -lmdb
Cflags: -I\${prefix}/include/mdbtools
PC
}

# Windows' own DLLs: an import of the prefix's binaries that is none of these
# must be in the prefix.
SYSTEM_DLLS=" api-ms-win-* kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll
  oleaut32.dll ws2_32.dll crypt32.dll secur32.dll msvcrt.dll ntdll.dll winmm.dll imm32.dll
  dwmapi.dll uxtheme.dll shlwapi.dll comdlg32.dll winspool.drv wtsapi32.dll shcore.dll d3d9.dll
  d3d11.dll dxgi.dll d3d12.dll dcomp.dll dwrite.dll d2d1.dll userenv.dll netapi32.dll
  iphlpapi.dll dnsapi.dll version.dll mpr.dll setupapi.dll bcrypt.dll normaliz.dll wldap32.dll
  authz.dll runtimeobject.dll mfplat.dll mf.dll mfreadwrite.dll mfuuid.dll evr.dll
  strmiids.dll propsys.dll wmcodecdspuuid.dll msdmo.dll ksuser.dll dxva2.dll mfcore.dll
  opengl32.dll comctl32.dll rpcrt4.dll combase.dll usp10.dll cfgmgr32.dll d3dcompiler_47.dll
  dbghelp.dll mmdevapi.dll avrt.dll uiautomationcore.dll oleacc.dll winhttp.dll odbc32.dll "

runtime() {
  # The mingw runtime DLLs that the prefix and the programs built on it import.
  cp /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll \
    /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libgcc_s_seh-1.dll \
    /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$P/bin/"
  # Line breaks in SYSTEM_DLLS separate names as spaces do.
  local dll missing=0 system=" ${SYSTEM_DLLS//$'\n'/ } "
  find "$P" \( -name '*.dll' -o -name '*.exe' \) -exec x86_64-w64-mingw32-objdump -p {} + |
    awk '/DLL Name:/ { print tolower($3) }' | sort -u >"$W/prefix-imports.txt"
  while read -r dll; do
    [[ $dll == api-ms-win-* || $system == *" $dll "* ]] && continue
    if [ -z "$(find "$P" -iname "$dll" | head -1)" ]; then
      echo "MISSING DLL: $dll"
      missing=1
    fi
  done <"$W/prefix-imports.txt"
  return $missing
}

wine_env() {
  export WINEPREFIX=$W/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEPATH="$(winepath -w "$P/bin")"
}

check() {
  # A QDialog with a label, drawn by the offscreen plugin and saved as a PNG
  # under wine; the windows plugin must load too.
  local B=$W/build-widgets-check
  rm -rf "$B"
  mkdir -p "$B/src"
  cat >"$B/src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(widgets_check CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(Qt6 REQUIRED COMPONENTS Widgets)
qt_add_executable(widgets_check main.cpp)
target_link_libraries(widgets_check PRIVATE Qt6::Widgets)
CMAKE
  cat >"$B/src/main.cpp" <<'CPP'
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Qt %1 on %2")
                                     .arg(QLatin1String(qVersion()), QGuiApplication::platformName())));
    dialog.resize(360, 120);
    dialog.show();
    QApplication::processEvents();
    const QPixmap pixmap = dialog.grab();
    const bool saved = pixmap.save(QString::fromLocal8Bit(argv[argc - 1]), "PNG");
    std::printf("platform=%s size=%dx%d saved=%d\n", qPrintable(QGuiApplication::platformName()),
                pixmap.width(), pixmap.height(), saved ? 1 : 0);
    return saved && argc == 2 ? 0 : 1;
}
CPP
  cross_cmake -S "$B/src" -B "$B" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$B" >/dev/null
  wine_env
  local exe
  exe=$(winepath -w "$B/widgets_check.exe")
  WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR="$(winepath -w /usr/share/fonts/truetype/dejavu)" \
    wine "$exe" "$(winepath -w "$B/dialog-offscreen.png")"
  wine "$exe" "$(winepath -w "$B/dialog-windows.png")"
}

check_multimedia() {
  # Qt Multimedia under wine: the media backend loads and a wave file becomes
  # ready for QSoundEffect, which the programs' wave playback uses.
  local B=$W/build-multimedia-check
  rm -rf "$B"
  mkdir -p "$B/src"
  cat >"$B/src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(multimedia_check CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(Qt6 REQUIRED COMPONENTS Multimedia)
qt_add_executable(multimedia_check main.cpp)
target_link_libraries(multimedia_check PRIVATE Qt6::Multimedia)
CMAKE
  cat >"$B/src/main.cpp" <<'CPP'
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSoundEffect>
#include <QUrl>
#include <QtEndian>
#include <cstdio>

// A short silent wave file, 16-bit mono, 22050 Hz.
static void writeWav(const QString& path) {
    const QByteArray data(4410, '\0');
    auto le32 = [](quint32 v) { v = qToLittleEndian(v); return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto le16 = [](quint16 v) { v = qToLittleEndian(v); return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("RIFF" + le32(36 + data.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) +
                le32(22050) + le32(44100) + le16(2) + le16(16) + "data" + le32(data.size()) + data);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString wav = QCoreApplication::applicationDirPath() + QStringLiteral("/silence.wav");
    writeWav(wav);
    QSoundEffect effect;
    effect.setSource(QUrl::fromLocalFile(wav));
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired() && effect.status() == QSoundEffect::Loading;)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("QSoundEffect status %d (2 ready)\n", int(effect.status()));
    return effect.status() == QSoundEffect::Ready ? 0 : 1;
}
CPP
  cross_cmake -S "$B/src" -B "$B" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$B" >/dev/null
  wine_env
  timeout 120 wine "$(winepath -w "$B/multimedia_check.exe")"
}

check_mdbtools() {
  # libmdb under wine turns Access text into UTF-8 as on Linux: a Jet 4 text
  # (UCS-2LE, plain and in Access' compressed form) and a Jet 3 text in the
  # Korean code page 949, which libmdb takes from MDB_JET3_CHARSET (its own
  # table of code pages has no 949).
  local B=$W/build-mdbtools-check
  rm -rf "$B" && mkdir -p "$B"
  cat >"$B/main.c" <<'C'
#include <mdbtools.h>
#include <stdio.h>
#include <string.h>

static int check(const char* what, int jet3, const char* in, size_t len, const char* want) {
    MdbFile file;
    MdbHandle mdb;
    memset(&file, 0, sizeof file);
    memset(&mdb, 0, sizeof mdb);
    file.jet_version = jet3 ? MDB_VER_JET3 : MDB_VER_JET4;
    file.code_page = 949;
    mdb.f = &file;
    mdb_iconv_init(&mdb);
    char out[64] = {0};
    mdb_unicode2ascii(&mdb, in, len, out, sizeof out);
    mdb_iconv_close(&mdb);
    const int ok = strcmp(out, want) == 0;
    printf("%s: %s\n", what, ok ? "ok" : "WRONG");
    return ok;
}

int main(void) {
    /* "한국 A": UTF-16LE, compressed (FF FE, then one byte per Latin
     * character, 00 switching to two-byte characters), CP949, UTF-8 */
    static const char utf16[] = "\x5c\xd5\x6d\xad\x20\x00\x41\x00";
    static const char compressed[] = "\xff\xfe\x00\x5c\xd5\x6d\xad\x00\x20\x41";
    static const char cp949[] = "\xc7\xd1\xb1\xb9\x20\x41";
    static const char utf8[] = "\xed\x95\x9c\xea\xb5\xad\x20\x41";
    _putenv("MDB_JET3_CHARSET=CP949");
    const int ok = check("Jet 4 text", 0, utf16, 8, utf8) &
                   check("Jet 4 compressed text", 0, compressed, 10, utf8) &
                   check("Jet 3 text, code page 949", 1, cp949, 6, utf8);
    return ok ? 0 : 1;
}
C
  x86_64-w64-mingw32-gcc-posix -O2 "$B/main.c" $(PKG_CONFIG_LIBDIR=$P/lib/pkgconfig pkg-config --cflags --libs libmdb) \
    -o "$B/mdbtools_check.exe"
  wine_env
  timeout 120 wine "$(winepath -w "$B/mdbtools_check.exe")"
}

fingerprint() {
  # What decides the prefix's contents: the build steps (declare -f leaves the
  # comments out) and the system and compilers of the toolchain.
  {
    echo "$QT_VERSION"
    declare -f apt_packages sources qtbase qtshadertools qtmultimedia gtest sqlite curl mdbtools runtime cross_cmake
    cat "$HERE/iconv/iconv.h" "$HERE/iconv/iconv.c"
    printf '%s\n' "${QTBASE_OPTIONS[@]}" "${HOST_QT[@]}"
    grep -E '^set\(CMAKE_(SYSTEM_NAME|SYSTEM_PROCESSOR|C_COMPILER|CXX_COMPILER|RC_COMPILER) ' "$TC"
  } | sha256sum | cut -d' ' -f1
}

stamp() { fingerprint >"$STAMP"; }

current() { [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$(fingerprint)" ]; }

ALL_STEPS=(apt_packages sources qtbase qtshadertools qtmultimedia gtest sqlite curl mdbtools runtime check
  check_multimedia check_mdbtools stamp)

case "${1:-}" in
  --current) current; exit ;;
  --prefix) echo "$P"; exit ;;
  "")
    if current; then
      echo "Windows prefix $P is current"
      exit 0
    fi
    # Only a prefix that this recipe made (it has a stamp) is replaced.
    if [ -d "$P" ] && [ ! -f "$STAMP" ] && [ -n "$(ls -A "$P")" ]; then
      echo "$P exists but has no stamp of this recipe: remove it, or check it and" >&2
      echo "take it as it is with: $0 runtime check check_multimedia stamp" >&2
      exit 1
    fi
    rm -rf "$P"
    set -- "${ALL_STEPS[@]}"
    ;;
esac
for s in "$@"; do
  if [[ " ${ALL_STEPS[*]} " != *" $s "* ]]; then
    echo "unknown step: $s (steps: ${ALL_STEPS[*]})" >&2
    exit 2
  fi
  timed "$s" "$s"
done
