/*
 * Checks the three answers about a path: 1 for a file with content, 0 for an empty one and -1
 * where there is no file.
 */
#include "common/core/file_check.h"
#include "common/platform/drive_paths.h"
#include "tests/support/temp_env.h"

#include <gtest/gtest.h>

using zentrova::FileCheck;

TEST(FileCheck, TellsPresentEmptyAndMissing) {
    zentrova::test::TempFolder dir;
    EXPECT_EQ(FileCheck(dir.write(QStringLiteral("full.exe"), "MZ")), 1);
    EXPECT_EQ(FileCheck(dir.write(QStringLiteral("empty.exe"), "")), 0);
    EXPECT_EQ(FileCheck(dir.file(QStringLiteral("missing.exe"))), -1);
    EXPECT_EQ(FileCheck(dir.path()), -1); // a folder
    EXPECT_EQ(FileCheck(QString()), -1);
    // Without configured drives a Z: path leads to no file.
    zentrova::platform::DrivePaths noDrives;
    EXPECT_EQ(FileCheck(noDrives.toHost(QStringLiteral("Z:\\Meridan\\x.exe"))), -1);
}
