#pragma once

#include <QString>
#include <QStringList>

namespace zentrova::test {

// What Python's zipfile makes of an archive: whether every file's check
// value matches, and each file as "name method" (0 stored, 8 deflated); the
// files are unpacked into folder. Error holds Python's own words when not.
struct Unzipped {
    bool ok = false;
    QStringList files;
    QString error;
};
Unzipped unzipWithPython(const QString& zipPath, const QString& folder);

} // namespace zentrova::test
