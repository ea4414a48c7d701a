#include "portal/base/logout.h"

#include "common/core/activity_log.h"
#include "common/core/program_end.h"
#include "common/core/wait_cursor.h"
#include "common/db/connection.h"
#include "portal/base/portal_context.h"

#include <algorithm>
#include <vector>

namespace zentrova::portal {
namespace {

// What an exit does before the program ends.
struct ExitSteps {
    PortalExit exit;
    bool logsOut;
    std::vector<SettingKey> clears{}; // after Logout, each written as the empty text, in order
};

const ExitSteps& stepsOf(PortalExit exit) {
    using namespace keys;
    static const ExitSteps table[] = {
        {.exit = PortalExit::LoginScreen, .logsOut = true},
        {.exit = PortalExit::ProgramMenu, .logsOut = true},
        {.exit = PortalExit::HelpMenu,
         .logsOut = true,
         .clears = {BrevantaUserID, KestraUserID, CorvaneUserID, CorvaneAcademyType}},
        {.exit = PortalExit::AudioMenu,
         .logsOut = true,
         .clears = {KestraUserID, BrevantaUserID, CorvaneUserID, CorvaneAcademyType}},
        {.exit = PortalExit::UpdateManager,
         .logsOut = true,
         .clears = {BrevantaUserID, BrevantaAcademyType, CorvaneUserID, CorvaneAcademyType}},
        // Before any login: no session row to free, no server to reach.
        {.exit = PortalExit::AudioTest,
         .logsOut = false,
         .clears = {CorvaneUserID, CorvanePassword}},
    };
    return *std::find_if(std::begin(table), std::end(table),
                         [exit](const ExitSteps& steps) { return steps.exit == exit; });
}

} // namespace

void Logout(PortalContext& context) {
    static const SettingKey handOver[] = {keys::KestraUserID, keys::BrevantaPassword,
                                          keys::BrevantaUserID, keys::CorvaneUserID,
                                          keys::CorvaneAcademyNo};
    context.settings.clear(handOver);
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

void leavePortal(PortalContext& context, PortalExit exit) {
    const ExitSteps& steps = stepsOf(exit);
    if (steps.logsOut)
        Logout(context);
    context.settings.clear(steps.clears);
    context.services.programEnd.end();
}

} // namespace zentrova::portal
