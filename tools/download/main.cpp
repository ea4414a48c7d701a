#include "common/core/command_line.h"
#include "common/core/deployment_config.h"
#include "common/core/failure.h"
#include "common/core/notice_boxes.h"
#include "common/core/program_names.h"
#include "common/core/wait_cursor.h"
#include "common/localdb/access_reading.h"
#include "tools/download/download_batch.h"
#include "tools/download/download_tool_window.h"
#include "tools/ftp/batch_window.h"
#include "tools/ftp/download_client.h"

#include <QCoreApplication>
#include <QDir>
#include <exception>
#include <memory>

using namespace zentrova;

// Fetches the pictures named in DownFile2.mdb (beside the settings file) from
// the picture FTP server, then ends by itself. Errors end it silently (the
// log says why), except a list that is there but cannot be read, which the
// user is told about.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    installToolWindowPointer();
    const ProgramOptions options = beginProgram(
        app, programs::Download, QStringLiteral("Downloads the listed picture files by FTP."));

    NoticeBoxes messages(QCoreApplication::applicationName());
    std::unique_ptr<ftp::DownloadClient> client;
    QString listPath;
    try {
        const DeploymentConfig config = DeploymentConfig::load(options.configPath);
        localdb::useAccessReader(localdb::accessReaderFrom(config));
        listPath = QDir(config.baseFolder()).filePath(QLatin1String(download::kListFile));
        client = std::make_unique<ftp::DownloadClient>(ftp::FtpSettings::fromConfig(config),
                                                       config.drivePaths(),
                                                       QLatin1String(download::kLocalFolder));
    } catch (const std::exception& error) {
        logFailure(Failure::from(error));
        return 1;
    }
    return download::runDownloadToolWindow(*client, listPath, messages);
}
