#pragma once

#include "common/platform/drive_paths.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace zentrova::ftp {

// The local side of a batch's operations: Windows paths mapped through the
// drive settings, the file name matched without regard to letter case as on
// Windows. Each folder is mapped and listed once per batch, so a folder that
// already holds thousands of files costs nothing per file.
class LocalPaths {
public:
    explicit LocalPaths(platform::DrivePaths drives) : drives_(std::move(drives)) {}

    QString toHost(const QString& windowsPath);
    // A file this batch made: later names that differ only in case find it.
    void noteCreated(const QString& hostPath);

private:
    // A name on disk, found by any spelling that differs only in case. Each
    // name is held once: a folder may hold thousands.
    struct DiskName {
        QString name;
        bool operator==(const DiskName& other) const {
            return name.compare(other.name, Qt::CaseInsensitive) == 0;
        }
        friend size_t qHash(const DiskName& key, size_t seed = 0) {
            for (const QChar c : key.name)
                seed = seed * 31 + c.toCaseFolded().unicode();
            return seed;
        }
    };
    struct Folder {
        QString hostPath;
        QSet<DiskName> entries;
    };
    Folder& folder(const QString& windowsFolder);

    platform::DrivePaths drives_;
    QHash<QString, Folder> folders_;    // by Windows folder, lower case
    QHash<QString, QString> hostToKey_; // host folder -> key in folders_
};

} // namespace zentrova::ftp
