#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace zentrova::platform {

// The 32-bit serial number of the volume that holds the folder (the drive's
// root on Windows; the file-system id of the mapped folder elsewhere).
// Nothing when the volume cannot be queried.
std::optional<std::uint32_t> volumeSerialNumber(const QString& hostRoot);

} // namespace zentrova::platform
