#include "common/core/activity_log.h"
#include "common/core/command_line.h"
#include "common/core/program_end.h"
#include "common/core/program_starter.h"
#include "common/localdb/access_reading.h"
#include "common/ui/qt_message_boxes.h"
#include "common/ui/wait_pointer.h"
#include "launcher/gate/launcher_settings.h"
#include "launcher/gate/version_gate.h"
#include "launcher/launcher_download_look.h"
#include "launcher/wait_window.h"

#include <QApplication>

using namespace zentrova;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::installWaitPointer();
    const ProgramOptions options = beginProgram(
        app, QStringLiteral("Zentrova_2022"),
        QStringLiteral("Checks the installed Zentrova portal against the server, offers its "
                       "patch or download page when needed, then starts it."));

    const auto settings = launcher::gate::LauncherSettings::load(options.configPath);
    localdb::useAccessReader(settings.accessReader);
    ui::QtMessageBoxes messages(QStringLiteral("Zentrova_2022"));
    web::DownloadWindow downloads(
        launcher::downloadWindowLook(),
        {settings.vendorWebSite, settings.downloadFolder, settings.allowedHosts}, messages);
    ProcessStarter starter;
    ProcessEnd end;
    launcher::gate::VersionGate gate({settings, downloads, messages, starter, end});
    gate.askAhead();

    launcher::WaitWindow wait;
    QObject::connect(&wait, &launcher::WaitWindow::go, [&] { gate.run([&] { wait.hide(); }); });
    wait.exec();
    return 0;
}
