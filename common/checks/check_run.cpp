#include "common/checks/check_run.h"

#include "common/core/lasting_worker.h"
#include "common/core/secret_mask.h"

#include <QStringList>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace zentrova::checks {
namespace {

using Clock = std::chrono::steady_clock;

// Owned jointly by runAll and the check's thread: runAll may give up and return while the check
// still runs and writes here later. The lock guards outcome and finished; outcome stays empty
// until the check is done.
struct Pending {
    std::mutex lock;
    std::condition_variable done;
    std::optional<Outcome> outcome;
    Clock::time_point finished;
};

// Each check on a lasting thread of the pool (see lasting_worker.h: an
// ending thread's clean-up crashed the Windows build): a run made again, as
// the portal's support report does, reuses the threads of the last one.
void startOn(const std::shared_ptr<Pending>& pending, std::function<Outcome()> run) {
    runOnLastingThread([pending, run = std::move(run)] {
        Outcome outcome;
        try {
            outcome = run();
        } catch (const std::exception& error) {
            outcome = Outcome::failed(QString::fromUtf8(error.what()));
        }
        {
            const std::lock_guard<std::mutex> locked(pending->lock);
            pending->outcome = std::move(outcome);
            pending->finished = Clock::now();
        }
        pending->done.notify_all();
    });
}

QString stateWord(Outcome::State state) {
    switch (state) {
    case Outcome::State::Passed:
        return QStringLiteral("ok");
    case Outcome::State::Failed:
        return QStringLiteral("FAILED");
    case Outcome::State::Noted:
        return QStringLiteral("note");
    }
    return {};
}

} // namespace

std::vector<Result> runAll(std::vector<Check> checks) {
    const Clock::time_point start = Clock::now();
    std::vector<std::shared_ptr<Pending>> pending;
    for (Check& check : checks) {
        pending.push_back(std::make_shared<Pending>());
        startOn(pending.back(), std::move(check.run));
    }
    std::vector<Result> results;
    for (std::size_t i = 0; i < checks.size(); ++i) {
        Pending& one = *pending[i];
        std::unique_lock<std::mutex> locked(one.lock);
        // Each deadline counts from the common start, so limits of 5 s and 8 s end the waiting
        // after about 8 s, not 13 s. An outcome already there is taken without waiting.
        const bool answered = one.done.wait_until(locked, start + checks[i].limit,
                                                  [&one] { return one.outcome.has_value(); });
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            (answered ? one.finished : Clock::now()) - start);
        const QString late =
            QStringLiteral("no answer within %1 s").arg(double(checks[i].limit.count()) / 1000.0);
        Outcome outcome = answered                  ? *one.outcome
                          : checks[i].exitCode == 0 ? Outcome::noted(late)
                                                    : Outcome::failed(late);
        // A non-zero code from the outcome wins over the check's own. It must be read before the
        // outcome is moved into the result.
        const int exitCode = outcome.exitCode ? outcome.exitCode : checks[i].exitCode;
        results.push_back({checks[i].name, exitCode, std::move(outcome), took});
    }
    return results;
}

int exitCodeOf(const std::vector<Result>& results) {
    for (const Result& result : results)
        if (result.outcome.state == Outcome::State::Failed)
            return result.exitCode;
    return 0;
}

QString report(const QString& title, const std::vector<Result>& results) {
    QStringList lines{title, QString()};
    const Result* firstFailure = nullptr;
    for (const Result& result : results) {
        lines << QStringLiteral("[%1] %2 (%3 ms)")
                     .arg(stateWord(result.outcome.state), result.name)
                     .arg(result.took.count());
        // Masked line by line, so that a secret hides the rest of its own line only and not the
        // lines after it.
        for (const QString& line : result.outcome.detail.split(QLatin1Char('\n')))
            if (!line.isEmpty())
                lines << QStringLiteral("    ") + maskSecrets(line);
        if (!firstFailure && result.outcome.state == Outcome::State::Failed)
            firstFailure = &result;
    }
    lines << QString();
    lines << (firstFailure ? QStringLiteral("A login cannot work: %1 failed (exit code %2).")
                                 .arg(firstFailure->name)
                                 .arg(firstFailure->exitCode)
                           : QStringLiteral("Everything a login needs works."));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace zentrova::checks
