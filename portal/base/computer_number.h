#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace zentrova::portal {

// The computer number "XXXX-XXXX" of a volume serial number, exactly as the
// session rows of every installation store it (the high group is the serial
// divided by 65535, not 65536, and short groups are padded with "A" on the
// right).
QString computerNumberFromSerial(std::uint32_t serial);

// The computer number of the volume at hostRoot; nothing when the volume
// cannot be queried.
std::optional<QString> MakeComputerNumber(const QString& hostRoot);

} // namespace zentrova::portal
