#include "common/core/command_line.h"
#include "common/core/deployment_config.h"
#include "common/core/notice_boxes.h"
#include "common/core/program_names.h"
#include "common/core/wait_cursor.h"
#include "common/localdb/access_reading.h"
#include "tools/ftp/batch_window.h"
#include "tools/ftp/delete_client.h"
#include "tools/remove/remove_batch.h"
#include "tools/remove/remove_window.h"

#include <QCoreApplication>
#include <QDir>
#include <exception>
#include <memory>

using namespace zentrova;

// Deletes on the FTP server the files named in SENDFILE_2016.mdb (beside the
// settings file), then ends by itself. An error is shown with its number and
// ends the program.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    installToolWindowPointer();
    const ProgramOptions options = beginProgram(
        app, programs::Remove, QStringLiteral("Deletes the listed files on the FTP server."));

    NoticeBoxes messages(QCoreApplication::applicationName());
    std::unique_ptr<ftp::DeleteClient> client;
    QString listPath;
    try {
        const DeploymentConfig config = DeploymentConfig::load(options.configPath);
        localdb::useAccessReader(localdb::accessReaderFrom(config));
        listPath = QDir(config.baseFolder()).filePath(QLatin1String(remove::kListFile));
        client = std::make_unique<ftp::DeleteClient>(ftp::FtpSettings::fromConfig(config));
    } catch (const std::exception& error) {
        remove::showErrorReport(messages, remove::errorReportOf(error));
        return 1;
    }
    return remove::runRemoveWindow(*client, listPath, messages);
}
