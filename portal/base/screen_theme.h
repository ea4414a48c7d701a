#pragma once

#include "portal/base/portal_context.h"

#include <QString>
#include <optional>

namespace zentrova::portal {

// The picture a screen theme names: <theme>.jpg in the installation's
// interface folder, when it is installed. The name comes from the server, so
// one that would lead outside that folder names none.
std::optional<QString> screenThemePicture(const PortalContext& context, const QString& theme);

} // namespace zentrova::portal
