#pragma once

#include <QRect>
#include <QSize>
#include <QString>

namespace zentrova::launcher {

// The wait window is exactly its picture: the picture's size is the window's.
// The picture is drawn at build time (draw_wait_picture) and compiled in as
// raw 32-bit pixels, 0xffRRGGBB in the machine's byte order, row by row, so
// that the window shows it without decoding anything.
inline constexpr QSize kWaitPictureSize{300, 180};
inline constexpr const char kWaitPictureResource[] = ":/launcher/wait.rgb32";

// The label: white letters centred in its box. Where the system draws a
// window's label itself (platform::toolWindowsDrawLabels: Windows, in the
// PC's own Tahoma), the window draws it; elsewhere the picture carries it, as
// the build's fonts draw it.
inline QString waitLabelText() {
    return QStringLiteral("Please Wait...");
}
inline QString waitLabelFamily() {
    return QStringLiteral("Tahoma");
}
inline constexpr double kWaitLabelPoints = 9.75;
inline constexpr QRect kWaitLabelBox{0, 76, 300, 20};
} // namespace zentrova::launcher
