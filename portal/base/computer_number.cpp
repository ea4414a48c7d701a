#include "portal/base/computer_number.h"

#include "common/platform/volume.h"

namespace zentrova::portal {
namespace {

QString group(std::uint16_t value) {
    QString text = QString::number(value, 16).toUpper();
    while (text.size() < 4)
        text += QLatin1Char('A');
    return text;
}

} // namespace

QString computerNumberFromSerial(std::uint32_t serial) {
    const auto signedSerial = static_cast<std::int32_t>(serial);
    std::int32_t high = signedSerial / 65535; // truncates toward zero
    if (signedSerial < 0)
        high -= 1;
    // For serials 7FFF8000-7FFFFFFF and 80000000-80008000 the high part does
    // not fit 16 bits; its low 16 bits are kept (8000 and 7FFF), so every
    // serial gives a well-formed number.
    return group(static_cast<std::uint16_t>(high)) + QLatin1Char('-') +
           group(static_cast<std::uint16_t>(serial & 0xFFFFu));
}

std::optional<QString> MakeComputerNumber(const QString& hostRoot) {
    const auto serial = platform::volumeSerialNumber(hostRoot);
    if (!serial)
        return std::nullopt;
    return computerNumberFromSerial(*serial);
}

} // namespace zentrova::portal
