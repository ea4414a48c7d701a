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

// Python and unzip, the independent readers, are Linux programs here: a
// Windows test cannot read what they say. The tests that need them skip.
#ifdef _WIN32
#define ZENTROVA_SKIP_WITHOUT_ZIP_READERS()                                                        \
    GTEST_SKIP() << "Python's zipfile and unzip, which check the archives, are Linux programs"
#else
#define ZENTROVA_SKIP_WITHOUT_ZIP_READERS()
#endif

} // namespace zentrova::test
