#include "wine.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace zentrova::test {

bool underWine() {
#ifdef _WIN32
    // Only wine's ntdll exports its own version.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

} // namespace zentrova::test
