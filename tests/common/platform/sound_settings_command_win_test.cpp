// The sound settings on Windows: the control panel's sound page through
// rundll32, from the program's folder or else from Windows' own.
#include "common/platform/sound_settings.h"
#include "tests/support/temp_env.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace zentrova;

TEST(SoundSettingsCommandTest, AProgramFolderWithoutRundllUsesTheSystemsOwn) {
    test::TempFolder folder; // as installed: no rundll32.exe of its own
    const QString arguments = QStringLiteral(" shell32.dll,Control_RunDLL mmsys.cpl,,6");
    const QStringList lines = platform::soundSettingsCommandLines(folder.path(), QString());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QDir::toNativeSeparators(folder.path()) + "\\rundll32.exe" + arguments);
    EXPECT_EQ(lines[1].compare(qEnvironmentVariable("SystemRoot") + "\\system32\\rundll32.exe" +
                                   arguments,
                               Qt::CaseInsensitive),
              0)
        << lines[1].toStdString();
    EXPECT_TRUE(QFile::exists(lines[1].section(QLatin1Char(' '), 0, 0)));
}
