#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace zentrova::portal {

// One row of a program's version file (table pversion).
struct InstalledVersion {
    QString version;   // field pversion
    QVariant version2; // a sub-number the update list records
};

// The first row of the version file, or nothing when the table has no row.
// Throws localdb::LocalDbError when the file cannot be opened.
std::optional<InstalledVersion> readFirstVersion(const QString& hostPath);
// The last row: the portal's own login gate reads the newest entry.
std::optional<InstalledVersion> readLastVersion(const QString& hostPath);

// The version the launch checks compare: the first row's, or "V1.1" for an
// empty table.
QString launchVersion(const QString& hostPath);

} // namespace zentrova::portal
