#pragma once

#include "portal/base/portal_context.h"

#include <QString>
#include <optional>

namespace zentrova::portal {

// Whether a screen theme from the server names one picture of the interface
// folder and nothing outside it.
bool isScreenThemeName(const QString& theme);

// The picture a screen theme names: <theme>.jpg in the installation's
// interface folder, when it is installed. The name comes from the server, so
// one that would lead outside that folder names none.
std::optional<QString> screenThemePicture(const PortalContext& context, const QString& theme);

} // namespace zentrova::portal
