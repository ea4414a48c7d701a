#include "portal/base/screen_theme.h"

#include "common/core/file_check.h"
#include "common/platform/drive_paths.h"

namespace zentrova::portal {

std::optional<QString> screenThemePicture(const PortalContext& context, const QString& theme) {
    const QString name = theme + QStringLiteral(".jpg");
    if (theme.isEmpty() || !platform::DrivePaths::isSingleName(name))
        return std::nullopt;
    const QString picture = context.installPath(QStringLiteral("\\interface\\") + name);
    if (FileCheck(picture) != 1)
        return std::nullopt;
    return picture;
}

} // namespace zentrova::portal
