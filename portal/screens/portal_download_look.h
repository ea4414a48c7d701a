#pragma once

#include "common/web/download_window.h"

namespace zentrova::portal::screens {

// The portal's download window.
inline web::DownloadWindowLook downloadWindowLook() {
    return {QSize(992, 705), QStringLiteral("Zentrova Download")};
}

} // namespace zentrova::portal::screens
