/*
 * Checks how Windows-style paths are turned into host paths, and which outside names may serve as
 * a single file name. Each path test writes a real file into a temporary folder, probes whether
 * that file system tells letter case apart, and compares results with that sensitivity, so the
 * same expectations hold on either kind of host.
 */
#include "common/platform/drive_paths.h"
#include "tests/support/temp_env.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using zentrova::platform::DrivePaths;

namespace {

// Where the file system ignores letter case (Windows) a path names its file in
// any spelling; elsewhere the spelling on disk has to be found.
Qt::CaseSensitivity hostCase(const QString& existingFile) {
    // The file must already exist and its path must contain a lower case letter. Otherwise the
    // probe says nothing about the file system: a missing file always yields CaseSensitive.
    return QFileInfo::exists(existingFile.toUpper()) ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

::testing::AssertionResult samePath(const QString& actual, const QString& expected,
                                    Qt::CaseSensitivity cs) {
    // cleanPath removes doubled and trailing separators on both sides first, so only a different
    // folder, name or significant letter case counts as a difference.
    if (QDir::cleanPath(actual).compare(QDir::cleanPath(expected), cs) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual.toStdString() << " is not " << expected.toStdString();
}

} // namespace

TEST(DrivePaths, ComponentsMatchWhatIsOnDiskInAnyLetterCase) {
    zentrova::test::TempFolder drive;
    const QString exe =
        drive.write(QStringLiteral("Meridan/Brev_Manager/Zentrova_Manager_2016_2.exe"), "x");
    const Qt::CaseSensitivity cs = hostCase(exe);
    DrivePaths paths;
    paths.mapDrive(QLatin1Char('c'), drive.path());

    for (const char* windowsPath : {"C:\\Meridan\\brev_manager\\Zentrova_Manager_2016_2.exe",
                                    "c:\\MERIDAN\\Brev_Manager\\zentrova_manager_2016_2.EXE",
                                    "C:/meridan/BREV_MANAGER/Zentrova_Manager_2016_2.exe"}) {
        const QString host = paths.toHost(QString::fromLatin1(windowsPath));
        EXPECT_TRUE(samePath(host, exe, cs)) << windowsPath;
        // Comparing text is not enough where case is ignored; this also proves that the result
        // opens the file written above.
        EXPECT_TRUE(QFileInfo::exists(host)) << windowsPath;
    }
    // A part that does not exist keeps its spelling below the matched folders.
    EXPECT_TRUE(samePath(paths.toHost(QStringLiteral("C:\\meridan\\New\\File.mdb")),
                         drive.path() + QStringLiteral("/Meridan/New/File.mdb"), cs));
}

TEST(DrivePaths, RelativePartsAndUnmappedDrives) {
    zentrova::test::TempFolder install;
    const QString picture = install.write(QStringLiteral("Interface/Main.JPG"), "x");
    const Qt::CaseSensitivity cs = hostCase(picture);
    // The base ends in a separator and the part begins with one, yet the part must still land
    // below the base, not at a root.
    EXPECT_TRUE(samePath(DrivePaths::under(install.path() + QStringLiteral("/"),
                                           QStringLiteral("\\interface\\main.jpg")),
                         picture, cs));
    EXPECT_TRUE(samePath(DrivePaths::under(install.path(), QStringLiteral("interface/main.jpg")),
                         picture, cs));

    DrivePaths none;
    // Only this much is required for a drive without a mapping: the result must not name an
    // existing file.
    EXPECT_FALSE(QFile::exists(none.toHost(QStringLiteral("Q:\\anything.exe"))));
}

TEST(DrivePaths, ANameFromOutsideStaysInItsFolder) {
    // Trailing dots or blanks alone do not disqualify a name: "a." and "a b " still have something
    // left once those are dropped, while ". ." has nothing.
    for (const char* name :
         {"pVersion_2016.mdb", "Reading_2016", "읽기 2016.mdb", ".hidden", "a.", "a b "})
        EXPECT_TRUE(DrivePaths::isSingleName(QString::fromUtf8(name))) << name;
    // Windows drops trailing dots and blanks: ".. " and "..." are the parent.
    for (const char* name : {"", ".", "..", ".. ", "...", " ", ". .", "..\\x", "../x", "a\\b",
                             "a/b", "C:x", "C:\\x", "\\\\server\\share", "a\tb"})
        EXPECT_FALSE(DrivePaths::isSingleName(QString::fromUtf8(name))) << name;
}
