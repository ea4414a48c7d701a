#pragma once

#include "common/web/download_window.h"

namespace zentrova::launcher {

// The launcher's download window.
inline web::DownloadWindowLook downloadWindowLook() {
    return {QSize(936, 716), QStringLiteral("Nuvatek Download")};
}

} // namespace zentrova::launcher
