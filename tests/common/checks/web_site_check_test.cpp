#include "common/checks/shared_checks.h"
#include "common/core/deployment_config.h"
#include "tests/support/loopback_site.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <future>
#include <gtest/gtest.h>

using namespace zentrova;
using namespace zentrova::checks;

namespace {

// The check asks the site while this thread serves it.
Outcome checkSite(const QString& site) {
    const auto config = DeploymentConfig::fromText(
        QStringLiteral("[Web]\nVendorWebSite=%1\n").arg(site), QString());
    auto checked = std::async(std::launch::async, [&config] { return vendorSiteCheck(config); });
    while (checked.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return checked.get();
}

QString closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
}

} // namespace

// The web client is a module loaded on the first check: a site that answers
// passes with its status, whatever the status; one that cannot be reached,
// or no site, is only noted, with the reason.
TEST(WebSiteCheck, AsksTheSiteThroughTheWebClientModule) {
    test::LoopbackSite site({{QStringLiteral("/"), QStringLiteral("Vendor")}});
    test::LoopbackSite missingPage({});
    const struct {
        QString site;
        Outcome::State state;
        const char* detail;
    } cases[] = {
        {site.base(), Outcome::State::Passed, "answered (HTTP 200)"},
        {missingPage.base(), Outcome::State::Passed, "answered (HTTP 404)"},
        {closedPort(), Outcome::State::Noted, "not reached: Couldn't connect"},
        {QStringLiteral("ftp://vendor.example/"), Outcome::State::Noted,
         "no vendor web site is set"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = checkSite(c.site);
        EXPECT_EQ(outcome.state, c.state) << outcome.detail.toStdString();
        EXPECT_TRUE(outcome.detail.contains(QLatin1String(c.detail)))
            << outcome.detail.toStdString();
    }
}
