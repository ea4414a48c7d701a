#include "common/core/program_starter.h"
#include "portal/catalog/course_table.h"
#include "tests/portal/catalog/launch_programs.h"

#include <QDeadlineTimer>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>

using namespace zentrova::portal;
using namespace zentrova::test::launch;
using zentrova::test::PortalFixture;

// A course that never ends is started by path and left running: the launch
// returns at once. (A shell script stands for the course, so this test is
// built where there is a shell.)
TEST(Launch, ACourseThatHangsDoesNotHoldThePortal) {
    PortalFixture portal;
    logIn(portal, "Teacher");
    seedButtonPrograms(portal);
    const Program main = programOf(catalog::ProgramButton::MenuMain);
    portal.writeVersionFile(QString::fromLatin1(main.versionFile), {QStringLiteral("V2.0")});
    const QString pidFile = portal.folder.file(QStringLiteral("course.pid"));
    const QString executable = portal.writeFile(
        QString::fromLatin1(main.executable),
        QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec sleep 60\n").arg(pidFile).toUtf8());
    QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    zentrova::ProcessStarter real;
    portal.starter.real = &real;

    ASSERT_EQ(catalog::launchProgram(portal.context(), catalog::CourseTable({}),
                                     catalog::ProgramButton::MenuMain),
              catalog::LaunchOutcome::Started);

    ASSERT_TRUE(waitForFile(pidFile));
    QString pidText;
    QDeadlineTimer deadline(20000);
    while ((pidText = readText(pidFile).trimmed()).isEmpty() && !deadline.hasExpired())
        QThread::msleep(20);
    const pid_t pid = pidText.toInt();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid, 0), 0) << "the course still runs while the portal goes on";
    ::kill(pid, SIGKILL);
}
