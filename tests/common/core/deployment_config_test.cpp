#include "common/core/deployment_config.h"

#include <gtest/gtest.h>

using zentrova::DeploymentConfig;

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
