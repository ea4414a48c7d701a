#pragma once

#include <QString>
#include <QStringList>

namespace zentrova::db {

// The SQL Server driver a program uses when its deployment settings name
// none: the newest of Microsoft's "ODBC Driver N for SQL Server" among the
// registered drivers (its registered spelling), else the system's built-in
// driver.
QString chooseSqlServerDriver(const QStringList& registered, const QString& builtIn);

// N of a driver named "ODBC Driver N for SQL Server" (any letter case, blanks
// around it ignored); -1 for any other name.
int microsoftDriverVersion(QStringView name);

// Whether text, from its start, is digits, a dot and digits, and so on, with
// at most parts such groups ("", ".1", ".1.0"; none of them empty).
bool isDottedNumberSuffix(QStringView text, int parts);

// The number of digits text starts with.
qsizetype leadingDigits(QStringView text);

} // namespace zentrova::db
