#pragma once

#include "common/db/connection_string.h"

namespace zentrova {
class DeploymentConfig;
}

namespace zentrova::db {

// The ODBC drivers and their options from the [Odbc] section of a program's
// deployment settings; what is not given keeps its default.
DriverSettings driverSettingsFrom(const DeploymentConfig& config);

} // namespace zentrova::db
