#pragma once

#include <QSize>

namespace zentrova::launcher {

// The wait window is exactly its picture: the picture's size is the window's.
// The picture is drawn at build time (draw_wait_picture) and compiled in as
// raw 32-bit pixels, 0xffRRGGBB in the machine's byte order, row by row, so
// that the window shows it without decoding anything.
inline constexpr QSize kWaitPictureSize{300, 180};
inline constexpr const char kWaitPictureResource[] = ":/launcher/wait.rgb32";

} // namespace zentrova::launcher
