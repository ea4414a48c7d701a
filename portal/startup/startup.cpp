#include "portal/startup/startup.h"

#include "common/db/connection.h"
#include "common/localdb/local_database.h"
#include "common/ui/message_boxes.h"
#include "common/ui/program_end.h"
#include "portal/startup/computer_number.h"
#include "portal/startup/portal_context.h"
#include "portal/startup/server_directory.h"

#include <QDir>
#include <future>

namespace zentrova::portal {

void reportServerFailure(PortalContext& context, const std::exception& error) {
    QString what = QStringLiteral("The academy server could not be reached.");
    if (dynamic_cast<const db::ConnectionStringError*>(&error))
        what = QStringLiteral("A connection setting of this installation is not valid.");
    else if (dynamic_cast<const localdb::LocalDbError*>(&error))
        what = QStringLiteral("A file of this installation could not be read or written.");
    context.services.messages.show(what + QStringLiteral("\r\n\r\n") +
                                       QString::fromUtf8(error.what()),
                                   QString(), ui::Icon::Error);
}

bool prepareStartup(PortalContext& context, const QString& installFolder, QSize screenSize,
                    const std::function<void()>& prepareScreens) {
    context.session.CurrentDate = context.services.clock.now();
    context.InstallFolder = QDir(installFolder).absolutePath() + QLatin1Char('/');
    auto lookup = std::async(std::launch::async, [&context] { return findServerRoles(context); });
    if (prepareScreens)
        prepareScreens();
    try {
        if (lookup.get() == DirectoryOutcome::NotFound) {
            reportServerNotFound(context);
            return false;
        }
    } catch (const std::exception& error) {
        reportServerFailure(context, error);
        context.services.programEnd.end();
        return false;
    }
    context.ScreenWidthPx = screenSize.width();
    context.ScreenHeightPx = screenSize.height();
    return true;
}

QString computerNumberOfThisPc(const PortalContext& context) {
    bool ok = false;
    const uint serial =
        context.config.text(QStringLiteral("Computer/VolumeSerial")).toUInt(&ok, 16);
    if (ok)
        return computerNumberFromSerial(serial);
    return MakeComputerNumber(context.hostPath(QStringLiteral("c:\\"))).value_or(QString());
}

} // namespace zentrova::portal
