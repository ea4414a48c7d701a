#pragma once

#include <QStringList>

namespace zentrova::platform {

// The ODBC drivers that can change Access (Jet) files, best first; none
// where the system has no such driver. Access files are read by the Access
// reader, never through ODBC: only changes go through these drivers.
QStringList accessWriteDrivers();

} // namespace zentrova::platform
