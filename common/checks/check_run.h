#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <vector>

namespace zentrova::checks {

// How one check of this PC ended.
struct Outcome {
    enum class State {
        Passed,
        Failed, // what the check looks at does not work
        Noted,  // not needed for a login; shown for support
    };
    State state = State::Passed;
    QString detail;   // one or more lines, for support (passwords are masked in the report)
    int exitCode = 0; // a failure's own exit code, where a check tells failures apart

    static Outcome passed(QString detail) { return {State::Passed, std::move(detail), 0}; }
    static Outcome failed(QString detail, int exitCode = 0) {
        return {State::Failed, std::move(detail), exitCode};
    }
    static Outcome noted(QString detail) { return {State::Noted, std::move(detail), 0}; }
};

// One check: its name in the report, the exit code that names it when it
// is the first to fail (0 for a check a login does not need: it is only
// noted), and how long it may take. A check that takes longer fails with
// "no answer" (or notes it); its work is left to end on its own.
struct Check {
    QString name;
    int exitCode = 0;
    std::chrono::milliseconds limit{5000};
    std::function<Outcome()> run;
};

struct Result {
    QString name;
    int exitCode = 1; // the failure's own, else the check's
    Outcome outcome;
    std::chrono::milliseconds took{0};
};

// Runs every check at once, each on a thread of its own (lasting threads,
// reused by the next run), and waits for each until its own limit (counted
// from the common start) has passed: the whole run takes at most the
// longest limit.
std::vector<Result> runAll(std::vector<Check> checks);

// 0 when no check failed, else the exit code of the first that did.
int exitCodeOf(const std::vector<Result>& results);

// The readable report: a line per check with its state and time, its detail
// indented below, and a last line saying whether a login can work or naming
// the first failure and its exit code.
QString report(const QString& title, const std::vector<Result>& results);

} // namespace zentrova::checks
