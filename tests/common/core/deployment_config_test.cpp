/*
 * Parses settings from a string and from files on disk, then reads them through the typed getters.
 * Keys are asked for as "Section/Key".
 */
#include "common/core/deployment_config.h"
#include "tests/support/temp_env.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

using zentrova::DeploymentConfig;

// The connection string must arrive whole, because a semicolon starts a comment only at the head
// of a line here. The lower-case key and drive letter show that case does not matter in lookups.
// "x" is not a number, so StallSeconds gives the caller's 30, and the relative drive_c is joined
// to the folder passed in.
TEST(DeploymentConfig, ValuesAreTakenAsWrittenAndPathsFromTheFileFolder) {
    const auto config = DeploymentConfig::fromText(
        QStringLiteral(
            "; comment\n[Server]\nMainServiceConnection = Provider=sqloledb;Data "
            "Source=h,1433;Password=a,b;c\n[Drives]\nC=drive_c\n[Ftp]\nTls=yes\nStallSeconds=x\n"),
        QStringLiteral("/opt/zentrova"));
    EXPECT_EQ(config.text(QStringLiteral("server/mainserviceconnection")),
              QStringLiteral("Provider=sqloledb;Data Source=h,1433;Password=a,b;c"));
    EXPECT_TRUE(config.flag(QStringLiteral("Ftp/Tls"), false));
    EXPECT_EQ(config.number(QStringLiteral("Ftp/StallSeconds"), 30), 30);
    EXPECT_EQ(config.drivePaths().driveFolder(QLatin1Char('c')),
              QStringLiteral("/opt/zentrova/drive_c"));
}

// A settings file as an editor may save it: every encoding with its byte
// order mark reads the same settings, Korean included.
TEST(DeploymentConfig, AFileSavedInAnyUnicodeEncodingReadsTheSame) {
    const QString text = QStringLiteral("[Ftp]\r\nHost=127.0.0.1:21\r\n[Courses]\r\n1=읽기\r\n");
    zentrova::test::TempFolder folder;
    for (const auto encoding : {QStringConverter::Utf8, QStringConverter::Utf16LE,
                                QStringConverter::Utf16BE, QStringConverter::Utf32LE}) {
        // Five combinations run: four encodings with the mark, and UTF-8 also without it.
        for (const bool bom : {true, false}) {
            if (!bom && encoding != QStringConverter::Utf8)
                continue; // without its mark UTF-16 is not told from other text
            // Gives each combination its own number in a failure report: the encoding's value
            // doubled, plus one when the mark is written.
            SCOPED_TRACE(int(encoding) * 2 + int(bom));
            QStringEncoder encode(encoding, bom ? QStringConverter::Flag::WriteBom
                                                : QStringConverter::Flag::Default);
            const QString path = folder.write(QStringLiteral("settings.ini"), encode(text));
            const auto config = DeploymentConfig::load(path);
            EXPECT_EQ(config.text(QStringLiteral("Ftp/Host")), QStringLiteral("127.0.0.1:21"));
            EXPECT_EQ(config.text(QStringLiteral("Courses/1")), QStringLiteral("읽기"));
        }
    }
}
