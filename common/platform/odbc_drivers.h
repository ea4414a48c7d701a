#pragma once

#include <QString>
#include <QStringList>

namespace zentrova::platform {

// The ODBC drivers registered on this computer, by name.
QStringList registeredOdbcDrivers();

// The SQL Server driver this system always has: Windows' own "SQL Server",
// FreeTDS on Linux.
QString builtInSqlServerDriver();

} // namespace zentrova::platform
