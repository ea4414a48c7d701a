#include "common/platform/volume.h"

#include <windows.h>

#include <QDir>

namespace zentrova::platform {

std::optional<std::uint32_t> volumeSerialNumber(const QString& hostRoot) {
    // The volume-information call takes only the root of a volume; a mapped
    // drive C is a folder somewhere on one.
    const std::wstring path = QDir::toNativeSeparators(hostRoot).toStdWString();
    wchar_t root[MAX_PATH + 1] = {};
    if (path.empty() || !GetVolumePathNameW(path.c_str(), root, MAX_PATH + 1))
        return std::nullopt;
    wchar_t label[14] = {};
    wchar_t fileSystem[32] = {};
    DWORD serial = 0;
    if (!GetVolumeInformationW(root, label, 14, &serial, nullptr, nullptr, fileSystem, 32))
        return std::nullopt;
    return static_cast<std::uint32_t>(serial);
}

bool volumeSerialMayBeConfigured() {
    return false;
}

} // namespace zentrova::platform
