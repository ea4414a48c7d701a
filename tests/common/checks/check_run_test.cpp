#include "common/checks/check_run.h"

#include <QThread>
#include <gtest/gtest.h>

using namespace zentrova::checks;
using namespace std::chrono_literals;

// A check that outlives its limit: it fails where a login needs it, and is
// only noted where it does not; the first failure names the exit code.
TEST(CheckRun, ALateCheckFailsOnlyWhereALoginNeedsIt) {
    const auto late = [] {
        QThread::msleep(3000);
        return Outcome::passed(QStringLiteral("too late"));
    };
    const struct {
        int lateCheckCode;
        int exitCode;
        const char* state;
    } cases[] = {
        {0, 6, "[note] late"}, // only noted: the next failure counts
        {4, 4, "[FAILED] late"},
    };
    for (const auto& c : cases) {
        const std::vector<Result> results = runAll({
            {QStringLiteral("late"), c.lateCheckCode, 100ms, late},
            {QStringLiteral("refused"), 5, 1000ms,
             [] { return Outcome::failed(QStringLiteral("login refused"), 6); }},
            {QStringLiteral("fine"), 7, 1000ms,
             [] { return Outcome::passed(QStringLiteral("ok")); }},
        });
        const QString text = report(QStringLiteral("check"), results);
        EXPECT_EQ(exitCodeOf(results), c.exitCode) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.state))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("no answer within 0.1 s"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("(exit code %1)").arg(c.exitCode)))
            << text.toStdString();
    }
}
