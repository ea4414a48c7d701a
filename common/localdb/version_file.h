#pragma once

#include "common/localdb/local_database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace zentrova::localdb {

// One row of a program's version file (table pversion), as the portal, its
// courses and the launcher keep them.
struct InstalledVersion {
    QString version;   // field pversion
    QVariant version2; // a sub-number the update list records
};

enum class VersionRow { First, Last };

// The version of a program whose version file has no row.
QString versionOfEmptyFile();

// The chosen row of the file's pversion table; nothing when it has no row.
// Throws LocalDbError when the file cannot be opened or is not a version
// file.
std::optional<InstalledVersion> readVersionRow(const QString& hostPath, VersionRow row);

// The chosen rows of several version files, read together; one outcome per
// file, in the order given: its row (nothing when it has none), or why it
// could not be read.
struct VersionRead {
    std::optional<InstalledVersion> row;
    std::optional<LocalDbError> error;
};
std::vector<VersionRead> readVersionRows(const QStringList& hostPaths, VersionRow row);

// The version a launch compares: the first row's, or versionOfEmptyFile()
// when there is none. Throws as readVersionRow.
QString comparedVersion(const QString& hostPath);

} // namespace zentrova::localdb
