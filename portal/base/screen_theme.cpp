#include "portal/base/screen_theme.h"

#include "common/core/file_check.h"
#include "common/platform/drive_paths.h"

namespace zentrova::portal {

bool isScreenThemeName(const QString& theme) {
    return !theme.isEmpty() && platform::DrivePaths::isSingleName(theme + QStringLiteral(".jpg"));
}

std::optional<QString> screenThemePicture(const PortalContext& context, const QString& theme) {
    if (!isScreenThemeName(theme))
        return std::nullopt;
    const QString picture =
        context.installPath(QStringLiteral("\\interface\\") + theme + QStringLiteral(".jpg"));
    if (FileCheck(picture) != 1)
        return std::nullopt;
    return picture;
}

} // namespace zentrova::portal
