#include "bench/load/simulated_pc.h"

#include "bench/unattended/unattended.h"
#include "common/core/activity_log.h"
#include "common/platform/settings_store.h"
#include "portal/base/logout.h"
#include "portal/base/portal_context.h"
#include "portal/base/startup.h"
#include "portal/catalog/course_table.h"
#include "portal/catalog/launch.h"
#include "portal/catalog/update_check.h"
#include "portal/session/login_verification.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <iostream>
#include <string>

namespace zentrova::load {
namespace {

// Compact JSON holds no line breaks, so one object is one line for the reader. The flush is needed
// because output to a pipe is buffered in blocks and the class would wait for a line still held
// here.
void say(QJsonObject line) {
    std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// False also when the input has ended, so a PC whose class is gone leaves instead of waiting
// forever.
bool heard(const char* word) {
    std::string line;
    return std::getline(std::cin, line) && line == word;
}

// checkSeats compares these names as text, so a change here needs the same change there.
const char* outcomeName(portal::session::LoginOutcome outcome) {
    switch (outcome) {
    case portal::session::LoginOutcome::Refused:
        return "Refused";
    case portal::session::LoginOutcome::ProgramEnded:
        return "ProgramEnded";
    case portal::session::LoginOutcome::LoggedIn:
        break;
    }
    return "LoggedIn";
}

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int runSimulatedPc(const QString& pcFolder) {
    const QDir pc(pcFolder);
    const QString install = pc.filePath(QStringLiteral("drive_c/Meridan/Zentrova_Main"));
    QFile loginFile(pc.filePath(QStringLiteral("login.json")));
    // No line is said on this path; the class sees the process end and reports the PC as not
    // started.
    if (!loginFile.open(QIODevice::ReadOnly))
        return 2;
    const QJsonObject login = QJsonDocument::fromJson(loginFile.readAll()).object();

    activity_log::open(QStringLiteral("Zentrova_2022_2"));
    // The PC's user: every box is noted (and every question answered No).
    unattended::Services user;
    // Never cleared, so the login line also carries boxes shown during start-up and the update
    // check. A PC that is turned away passes checkSeats only if the second-PC question is the sole
    // entry.
    QJsonArray told;
    user.told = [&told](const QString& title, const QString& text) {
        told.append(QJsonObject{{QStringLiteral("title"), title}, {QStringLiteral("text"), text}});
    };
    auto store = platform::SettingsStore::openFile(pc.filePath(QStringLiteral("settings.ini")));
    portal::PortalContext context(
        *store, DeploymentConfig::load(install + QStringLiteral("/Zentrova_2022_2.ini")),
        user.portalServices());
    const portal::catalog::CourseTable courses(
        portal::catalog::CourseNames::fromConfig(context.config));
    // The line leaves out the computer number on purpose: its absence tells the class that
    // start-up failed, and the boxes in it say why.
    if (!portal::prepareStartup(context, install, QSize(1280, 800))) {
        say({{QStringLiteral("step"), QStringLiteral("ready")}, {QStringLiteral("told"), told}});
        return 1;
    }
    // The login screen: the computer number, then the update check while
    // the user types.
    context.ComputerNo = portal::computerNumberOfThisPc(context);
    // Started after the computer number is found, so checkMs covers the update check alone.
    QElapsedTimer timer;
    timer.start();
    unattended::NoView view;
    try {
        portal::catalog::runLoginUpdateCheck(context, courses, view);
    } catch (const std::exception& error) {
        // A failed check is reported to the user and the PC carries on to the login, so the ready
        // line is still said.
        portal::reportServerFailure(context, error);
    }
    say({{QStringLiteral("step"), QStringLiteral("ready")},
         {QStringLiteral("computerNo"), context.ComputerNo},
         {QStringLiteral("checkMs"), msSince(timer)}});

    if (!heard(kGo))
        return 1;
    timer.restart();
    QString launched;
    unattended::TypedBoxes boxes(login.value(QStringLiteral("name")).toString(),
                                 login.value(QStringLiteral("password")).toString());
    const auto outcome = portal::session::verifyLogin(context, boxes);
    // Only a logged-in PC starts the course; for the others launched stays empty. The time
    // reported below includes the launch.
    if (outcome == portal::session::LoginOutcome::LoggedIn)
        launched = portal::catalog::launchProgram(context, courses,
                                                  portal::catalog::ProgramButton::MenuMain) ==
                           portal::catalog::LaunchOutcome::Started
                       ? QStringLiteral("Started")
                       : QStringLiteral("NotStarted");
    say({{QStringLiteral("step"), QStringLiteral("login")},
         {QStringLiteral("outcome"), QLatin1String(outcomeName(outcome))},
         {QStringLiteral("launch"), launched},
         {QStringLiteral("ms"), msSince(timer)},
         {QStringLiteral("told"), told}});

    if (!heard(kLogout))
        return 1;
    timer.restart();
    // A PC that was turned away has no session to leave, but it still answers, because the class
    // reads a logout line from each PC.
    if (outcome == portal::session::LoginOutcome::LoggedIn)
        portal::leavePortal(context, portal::PortalExit::ProgramMenu);
    say({{QStringLiteral("step"), QStringLiteral("logout")},
         {QStringLiteral("ms"), msSince(timer)}});
    return 0;
}

} // namespace zentrova::load
