#pragma once

#include <QString>
#include <QStringList>

namespace zentrova::db {

// The SQL Server driver a program uses when its deployment settings name
// none: the newest of Microsoft's "ODBC Driver N for SQL Server" among the
// registered drivers (its registered spelling), else the system's built-in
// driver.
QString chooseSqlServerDriver(const QStringList& registered, const QString& builtIn);

} // namespace zentrova::db
