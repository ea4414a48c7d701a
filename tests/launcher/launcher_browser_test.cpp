#include "launcher/gate/version_gate.h"
#include "launcher/launcher_download_look.h"
#include "launcher/wait_window.h"
#include "tests/launcher/launcher_world.h"
#include "tests/support/browser_user.h"
#include "tests/support/loopback_site.h"
#include "tests/support/recording_ui.h"

#include <gtest/gtest.h>

using namespace zentrova;

// The gate as the program runs it, from the wait window's Go, with the real
// download window: the patch page opens over the wait window and the portal
// starts once the user has closed it.
TEST(LauncherWithBrowser, PatchPageOpensFirstAndThePortalStartsAfterItIsClosed) {
    ZENTROVA_SKIP_WITHOUT_BROWSER();
    test::prepareBrowserForTests();
    test::LauncherWorld world;
    world.installPortal();
    world.writeVersionFile({QStringLiteral("V1.9")});
    world.serveVersions(
        {{QStringLiteral("Zentrova_Main"), QStringLiteral("V2.0"), QStringLiteral("V1.9")}});
    test::LoopbackSite site(
        {{QStringLiteral("/download/C_Zentrova_Main_Patch2.html"), QStringLiteral("Patch2")}});
    world.settings.vendorWebSite = site.base();

    test::RecordingMessageBoxes messages;
    web::DownloadWindow downloads(
        launcher::downloadWindowLook(),
        {world.settings.vendorWebSite, world.root.file(QStringLiteral("Downloads"))}, messages);
    test::RecordingStarter starter;
    test::RecordingProgramEnd end;
    launcher::gate::VersionGate gate({world.settings, downloads, messages, starter, end});
    launcher::WaitWindow wait;
    std::vector<QString> startedWhilePageOpen;
    test::BrowserUser user([&](const QSignalSpy& loads) {
        startedWhilePageOpen = starter.started;
        return !loads.isEmpty();
    });
    QObject::connect(&wait, &launcher::WaitWindow::go, [&] {
        gate.run([&] { wait.hide(); });
        wait.done(0); // the program would have ended here
    });
    wait.exec();

    ASSERT_EQ(user.seen().size(), 1u);
    EXPECT_EQ(user.seen()[0].title, QStringLiteral("Patch2"));
    EXPECT_EQ(user.seen()[0].caption, QStringLiteral("Nuvatek Download"));
    EXPECT_TRUE(startedWhilePageOpen.empty());
    EXPECT_EQ(starter.started, std::vector<QString>{world.executable()});
    EXPECT_EQ(end.ends, 1);
    EXPECT_TRUE(messages.boxes.empty());
}
