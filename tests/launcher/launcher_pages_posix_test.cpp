#include "tests/launcher/launcher_world.h"
#include "tests/support/browser_user.h"
#include "tests/support/loopback_site.h"
#include "tests/support/x_display.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

using namespace zentrova;
using test::LauncherWorld;

// The launcher as the user meets it on a desktop (a private X server): the
// Core program loads Qt's windowing with its pages module only now, the patch
// page opens over the wait window, and the portal starts once the user has
// closed the page with its close box.
TEST(LauncherProgram, OnADesktopThePatchPageOpensOverTheWaitWindowThenThePortalStarts) {
    ZENTROVA_SKIP_WITHOUT_BROWSER();
    LauncherWorld world;
    world.installStandInPortal();
    world.writeVersionFile({QStringLiteral("V1.9")});
    world.serveVersions(
        {{QStringLiteral("Zentrova_Main"), QStringLiteral("V2.0"), QStringLiteral("V1.9")}});
    test::LoopbackSite site(
        {{QStringLiteral("/download/C_Zentrova_Main_Patch2.html"), QStringLiteral("Patch2")}});
    const QString ini = world.writeSettingsFile(site.base());

    const test::PrivateDisplay display;
    ASSERT_TRUE(display.up()) << "Xvfb did not start";
    const test::Observer x(display.name());
    QProcess launcher;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZENTROVA_LOG_DIR"), world.root.file(QStringLiteral("log")));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    launcher.setProcessEnvironment(env);
    launcher.start(QStringLiteral(ZENTROVA_LAUNCHER_EXE), {QStringLiteral("--config"), ini});

    // The site is served from this test's event loop, so it waits in it,
    // until the page is on screen and has loaded, as a user would.
    const QString logFile = world.root.file(QStringLiteral("log/Zentrova_2022.log"));
    const QString pageLine = QStringLiteral("page ") + site.base() +
                             QStringLiteral("download/C_Zentrova_Main_Patch2.html");
    const auto logText = [&] {
        QFile log(logFile);
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    };
    xcb_window_t page = XCB_NONE;
    for (QDeadlineTimer deadline(60000);
         !deadline.hasExpired() && (page == XCB_NONE || !logText().contains(pageLine));
         QTest::qWait(20))
        page = x.shownWindowCalled(QStringLiteral("Nuvatek Download"));
    ASSERT_NE(page, xcb_window_t{XCB_NONE}) << launcher.readAllStandardError().toStdString();
    ASSERT_TRUE(logText().contains(pageLine)) << logText().toStdString();
    EXPECT_NE(x.shownWindowCalled(QStringLiteral("Zentrova — Please Wait")),
              xcb_window_t{XCB_NONE});
    const QString startedMarker = world.portalFile(QStringLiteral("started.txt"));
    EXPECT_FALSE(QFile::exists(startedMarker)); // not while the page is open

    x.askToClose(page);
    ASSERT_TRUE(launcher.waitForFinished(30000));
    EXPECT_EQ(launcher.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(launcher.exitCode(), 0);
    for (QDeadlineTimer deadline(30000); !deadline.hasExpired() && !QFile::exists(startedMarker);
         QTest::qWait(20)) {
    }
    EXPECT_TRUE(QFile::exists(startedMarker));

    EXPECT_TRUE(logText().contains(QStringLiteral("launch ") + world.executable()));
}
