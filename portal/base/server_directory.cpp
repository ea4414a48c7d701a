#include "portal/base/server_directory.h"

#include "common/core/message_boxes.h"
#include "common/core/program_end.h"
#include "common/db/connection.h"
#include "portal/base/portal_context.h"

namespace zentrova::portal {
namespace {

const QString kDirectorySetting = QStringLiteral("Server/DirectoryConnection");

// The switch of the main service database; 0 when it holds no row.
int serverSwitch(const QString& mainService, const db::DriverSettings& driver) {
    auto connection = db::Connection::open(kMainServiceSetting, mainService, driver);
    const db::Result rows = connection.query(QStringLiteral("select * from A_Corvane_ServerNo"));
    return rows.empty() ? 0 : static_cast<qint16>(rows.first().integer(QStringLiteral("serverno")));
}

} // namespace

std::optional<DirectoryAnswer> findServerRoles(const DeploymentConfig& config,
                                               const db::DriverSettings& driver) {
    const QString mainService = config.text(kMainServiceSetting);
    if (serverSwitch(mainService, driver) != 1)
        return DirectoryAnswer{
            {mainService, mainService, mainService, mainService, mainService, mainService}, {}};

    auto directory =
        db::Connection::open(kDirectorySetting, config.text(kDirectorySetting), driver);
    const db::Result rows = directory.query(
        QStringLiteral("select * from Server_Info where serverno = ?"), {QStringLiteral("1")});
    if (rows.empty())
        return std::nullopt;
    const db::Row& row = rows.first();
    DirectoryAnswer answer;
    answer.directoryServer = row.text(QStringLiteral("IP_Address"));
    for (Role role : kRoles)
        answer.roles.of(role) = row.text(roleName(role));
    return answer;
}

void adoptServerRoles(PortalContext& context, const DirectoryAnswer& answer) {
    context.roles = answer.roles;
    if (!answer.directoryServer)
        return;
    context.settings.write(keys::CorvaneServer, *answer.directoryServer);
    context.settings.write(keys::CorvaneServerNo, QStringLiteral("1"));
}

void reportServerNotFound(PortalContext& context) {
    context.services.messages.show(
        QStringLiteral("Server Information Not Found.\r\n\r\nPlease Contact Kestrasoft Korean"),
        QString(), Icon::Error);
    context.services.programEnd.end();
}

} // namespace zentrova::portal
