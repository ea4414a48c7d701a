// The sound settings command outside Windows: the configured program with
// its arguments, started without a shell.
#include "common/platform/sound_settings.h"
#include "tests/support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

using namespace zentrova;

TEST(SoundSettingsCommandTest, RunsTheConfiguredCommandWithoutAShell) {
    test::TempFolder folder;
    const QString made = folder.file(QStringLiteral("a;b $HOME"));
    const QString command = QStringLiteral("touch \"%1\"").arg(made);
    ASSERT_TRUE(platform::openSoundSettings(folder.path(), command));
    for (int waited = 0; !QFile::exists(made) && waited < 100; ++waited)
        QTest::qWait(50);
    EXPECT_TRUE(QFile::exists(made));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QFileInfo(made).fileName()});
    EXPECT_FALSE(platform::openSoundSettings(folder.path(), QStringLiteral("/nonexistent/mixer")));
    EXPECT_FALSE(platform::openSoundSettings(folder.path(), QString()));
}
