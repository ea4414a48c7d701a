#include "tools/remove/remove_window.h"

#include "tools/remove/remove_batch.h"

#include <QCoreApplication>

namespace zentrova::remove {

ftp::WindowLook windowLook() {
    return {QStringLiteral("Form1"), QSize(13, 15)};
}

void showErrorReport(ui::MessageBoxes& messages, const Failure& report) {
    messages.showFailure(report, QCoreApplication::applicationName(), ui::Icon::Critical);
}

int runRemoveWindow(ftp::FtpClient& client, const QString& listPath, ui::MessageBoxes& messages) {
    ftp::BatchEnd end;
    ftp::BatchWindow window(windowLook(), [&] {
        end = runRemoveBatch(client, listPath);
        return end.exitCode;
    });
    const int exitCode = window.exec();
    ftp::tellUser(end, messages);
    return exitCode;
}

} // namespace zentrova::remove
