#include "common/platform/drive_paths.h"
#include "tests/support/temp_env.h"

#include <QDir>
#include <gtest/gtest.h>

using zentrova::platform::DrivePaths;

TEST(DrivePaths, ComponentsMatchWhatIsOnDiskInAnyLetterCase) {
    zentrova::test::TempFolder drive;
    const QString exe =
        drive.write(QStringLiteral("Meridan/Brev_Manager/Zentrova_Manager_2016_2.exe"), "x");
    DrivePaths paths;
    paths.mapDrive(QLatin1Char('c'), drive.path());

    EXPECT_EQ(
        paths.toHost(QStringLiteral("C:\\Meridan\\brev_manager\\Zentrova_Manager_2016_2.exe")),
        exe);
    EXPECT_EQ(
        paths.toHost(QStringLiteral("c:\\MERIDAN\\Brev_Manager\\zentrova_manager_2016_2.EXE")),
        exe);
    // A part that does not exist keeps its spelling below the matched folders.
    EXPECT_EQ(paths.toHost(QStringLiteral("C:\\meridan\\New\\File.mdb")),
              drive.path() + QStringLiteral("/Meridan/New/File.mdb"));
}

TEST(DrivePaths, RelativePartsAndUnmappedDrives) {
    zentrova::test::TempFolder install;
    const QString picture = install.write(QStringLiteral("Interface/Main.JPG"), "x");
    EXPECT_EQ(DrivePaths::under(install.path() + QStringLiteral("/"),
                                QStringLiteral("\\interface\\main.jpg")),
              picture);
    EXPECT_EQ(DrivePaths::under(install.path(), QStringLiteral("interface/main.jpg")), picture);

    DrivePaths none;
    EXPECT_FALSE(QFile::exists(none.toHost(QStringLiteral("Q:\\anything.exe"))));
}
