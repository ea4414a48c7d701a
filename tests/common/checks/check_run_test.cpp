#include "common/checks/check_run.h"

#include <QThread>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>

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

// The portal's support report runs the checks again in one process: the
// threads of earlier runs take the next run's checks, and a check that never
// came back from an earlier run holds no later check up.
TEST(CheckRun, RunsAgainOnTheThreadsOfEarlierRuns) {
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    const std::vector<Result> hung = runAll({{QStringLiteral("hung"), 0, 100ms, [released] {
                                                  released.wait();
                                                  return Outcome::passed(QString());
                                              }}});
    EXPECT_EQ(hung[0].outcome.state, Outcome::State::Noted);

    std::mutex lock;
    std::set<std::thread::id> threads;
    constexpr int kRuns = 10;
    constexpr int kChecks = 4;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<Check> checks;
        for (int i = 0; i < kChecks; ++i)
            checks.push_back({QStringLiteral("check %1").arg(i), 4, 5000ms, [&] {
                                  QThread::msleep(20); // the checks of a run overlap
                                  const std::lock_guard locked(lock);
                                  threads.insert(std::this_thread::get_id());
                                  return Outcome::passed(QStringLiteral("ok"));
                              }});
        const std::vector<Result> results = runAll(std::move(checks));
        ASSERT_EQ(exitCodeOf(results), 0) << report(QStringLiteral("run"), results).toStdString();
    }
    // A thread for each check of each run would make 40; a thread just
    // back from its check may now and then miss the next run's start.
    EXPECT_LE(threads.size(), std::size_t(2 * kChecks));
    release.set_value();
}
