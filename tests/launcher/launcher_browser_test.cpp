#include "launcher/gate/version_gate.h"
#include "launcher/pages_on_demand.h"
#include "launcher/wait/wait_window.h"
#include "tests/launcher/launcher_world.h"
#include "tests/support/browser_user.h"
#include "tests/support/loopback_site.h"
#include "tests/support/recording_ui.h"

#include <gtest/gtest.h>

using namespace zentrova;

// The gate as the program runs it, after the wait window's Go, with the real
// download window from the pages module: the patch page opens over the wait
// window and the portal starts once the user has closed it.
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
    world.settings.downloadFolder = world.root.file(QStringLiteral("Downloads"));
    // The tests' application has windows already, so it stays.
    bool replaced = false;
    launcher::PagesOnDemand pages(world.settings, messages,
                                  [&](launcher::page_module::Widgets) { replaced = true; });
    test::RecordingStarter starter;
    test::RecordingProgramEnd end;
    launcher::gate::VersionGate gate({world.settings, pages, messages, starter, end});
    launcher::WaitWindow wait;
    std::vector<QString> startedWhilePageOpen;
    test::BrowserUser user([&](const QSignalSpy& loads) {
        startedWhilePageOpen = starter.started;
        return !loads.isEmpty();
    });
    wait.showUntilGo();
    bool unloadedAfterThePage = false;
    gate.run([&] {
        unloadedAfterThePage = user.seen().size() == 1;
        wait.hide();
    });

    EXPECT_FALSE(replaced);
    EXPECT_TRUE(unloadedAfterThePage);
    ASSERT_EQ(user.seen().size(), 1u);
    EXPECT_EQ(user.seen()[0].title, QStringLiteral("Patch2"));
    EXPECT_EQ(user.seen()[0].caption, QStringLiteral("Nuvatek Download"));
    EXPECT_TRUE(startedWhilePageOpen.empty());
    EXPECT_EQ(starter.started, std::vector<QString>{world.executable()});
    EXPECT_EQ(end.ends, 1);
    EXPECT_TRUE(messages.boxes.empty());
}
