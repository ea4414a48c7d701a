#include "common/platform/console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>

namespace zentrova::platform {

namespace {

bool goesSomewhere(HANDLE handle) {
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Output redirected by the program that started this one reaches the C
// runtime's stdout either as the standard handle or, from a command shell,
// through the runtime's own hand-over of its files, with no standard handle.
bool outputRedirected() {
    const int fd = _fileno(stdout);
    return (fd >= 0 && goesSomewhere(reinterpret_cast<HANDLE>(_get_osfhandle(fd)))) ||
           goesSomewhere(GetStdHandle(STD_OUTPUT_HANDLE));
}

} // namespace

void connectConsoleOutput() {
    if (outputRedirected() || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}

} // namespace zentrova::platform
