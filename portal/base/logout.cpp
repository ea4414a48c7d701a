#include "portal/base/logout.h"

#include "common/core/activity_log.h"
#include "common/core/wait_cursor.h"
#include "common/db/connection.h"
#include "portal/base/portal_context.h"

namespace zentrova::portal {

void Logout(PortalContext& context) {
    context.settings.clear({keys::KestraUserID, keys::BrevantaPassword, keys::BrevantaUserID,
                            keys::CorvaneUserID, keys::CorvaneAcademyNo});
    WaitCursor hourglass;
    try {
        auto korea = context.open(Role::KestraKorea);
        // Only this PC's seat: after another PC took the seat over, the row
        // of this student belongs to that PC.
        const long long freed = korea.execute(
            korea.dialect().deleteFirst(QStringLiteral("currentuser7"),
                                        QStringLiteral("studentno = ? and comno = ?")),
            {context.session.StudentNo, context.ComputerNo});
        // A row without a computer number that the login took as this PC's
        // would otherwise let any PC in without the second-PC question.
        if (freed == 0 && context.session.seatWithoutComputerNo)
            korea.execute(
                korea.dialect().deleteFirst(QStringLiteral("currentuser7"),
                                            QStringLiteral("studentno = ? and comno is null")),
                {context.session.StudentNo});
    } catch (const std::exception& error) {
        activity_log::failure(QStringLiteral("logout: ") + QString::fromUtf8(error.what()));
    }
}

} // namespace zentrova::portal
