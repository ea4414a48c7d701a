#pragma once

#include "common/localdb/version_file.h"

#include <QHash>
#include <QString>
#include <optional>

namespace zentrova::portal::catalog {

using localdb::InstalledVersion;
using localdb::VersionRow;

// The row of an installed program's version file; nothing when the file is
// missing or empty, when it cannot be read (the failure is logged), or
// when its table has no row. Readers take the first row; the portal's own
// login gate takes the newest, the last.
std::optional<InstalledVersion> readInstalledVersion(const QString& hostPath,
                                                     VersionRow row = VersionRow::First);

// A version file as the portal's login gate sees it: its row, and whether
// the file is there but damaged (not a readable version file; logged).
struct VersionFileState {
    std::optional<InstalledVersion> row;
    bool damaged = false;
};
VersionFileState inspectVersionFile(const QString& hostPath, VersionRow row);

// The version the launch checks compare: the first row's, or the version of
// a file without rows; nothing when the file is missing or cannot be read.
std::optional<QString> launchVersion(const QString& hostPath);

// The version file a server row names for a course: the course's install
// folder (Windows form, ending in "\\") and the row's pversion with ".mdb".
// Nothing, and a log line, when the name would lead outside that folder.
std::optional<QString> serverNamedVersionFile(const QString& installFolder, const QString& pversion,
                                              int programNumber);

// The installed versions met during one check of the catalog: a catalog may
// list a course number more than once, and its version file is read once.
class InstalledVersions {
public:
    // Reads the version files a check will ask for all at once (Access files
    // with one start of the Access reader); failures are logged as by of().
    void prefetch(const QStringList& hostPaths);
    std::optional<InstalledVersion> of(const QString& hostPath);

private:
    QHash<QString, std::optional<InstalledVersion>> read_;
};

} // namespace zentrova::portal::catalog
