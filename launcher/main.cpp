#include "common/core/activity_log.h"
#include "common/core/command_line.h"
#include "common/core/program_end.h"
#include "common/core/program_names.h"
#include "common/core/program_starter.h"
#include "common/localdb/access_reading.h"
#include "common/platform/settings_store.h"
#include "common/ui/qt_message_boxes.h"
#include "common/ui/wait_pointer.h"
#include "launcher/diagnose/launcher_check.h"
#include "launcher/gate/launcher_settings.h"
#include "launcher/gate/version_gate.h"
#include "launcher/launcher_download_look.h"
#include "launcher/wait_window.h"

#include <QApplication>
#include <QTextStream>

using namespace zentrova;

namespace {

const QString kProgramName = programs::Launcher;
const QString kDescription =
    QStringLiteral("Checks the installed Zentrova portal against the server, offers its "
                   "patch or download page when needed, then starts it.");

// The check of this PC, --help and --version, without windows: the answer goes
// to the console.
[[noreturn]] void runWithoutWindows(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const ProgramOptions options = beginProgram(app, kProgramName, kDescription, true);
    auto store = platform::SettingsStore::openUserStore();
    QTextStream out(stdout);
    endProcess(launcher::diagnose::diagnose(options.configPath,
                                            QCoreApplication::applicationDirPath(), *store, out));
}

} // namespace

int main(int argc, char** argv) {
    if (needsNoWindow(argc, argv))
        runWithoutWindows(argc, argv);
    QApplication app(argc, argv);
    ui::installWaitPointer();
    const ProgramOptions options = beginProgram(app, kProgramName, kDescription, true);

    const auto settings = launcher::gate::LauncherSettings::load(options.configPath);
    localdb::useAccessReader(settings.accessReader);
    ui::QtMessageBoxes messages(kProgramName);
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
