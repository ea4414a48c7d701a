#include "tools/ftp/list_batch.h"

#include "common/core/activity_log.h"
#include "common/localdb/done_journal.h"
#include "common/localdb/local_database.h"
#include "tools/ftp/file_name.h"
#include "tools/ftp/ftp_job.h"

#include <QDir>
#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

namespace zentrova::ftp {
namespace {

using localdb::LocalDatabase;
using localdb::RowSet;

const QString kFileName = QStringLiteral("FileName");

// The rows read but not yet settled, oldest first, with the outcomes come so
// far. A client that sends ahead answers several rows at a time; they leave
// the list together in one short write, in stored order. The writer row set
// trails the reader over the same rows. A list the engine here can only read
// (an Access file on Linux) keeps its rows: finished ones are recorded in a
// journal beside it instead, and later runs skip what it holds.
class Settler {
public:
    Settler(LocalDatabase& db, const ListBatchPlan& plan) : db_(db), writer_(db.table(plan.table)) {
        writer_.moveFirst();
        if (!db.canChange())
            journal_.emplace(plan.listPath);
    }

    // A row an earlier run recorded as finished: it stays, untouched.
    bool finishedEarlier(const QString& name) {
        if (!journal_ || !journal_->takeFinished(name))
            return false;
        ++finishedEarlier_;
        kept();
        return true;
    }
    void kept() { waiting_.push_back({}); }
    void given(const QString& name, const QString& operation) {
        waiting_.push_back({name, operation});
    }

    // Takes off the rows whose outcome says done, keeps the others.
    void settle(FtpClient& client) {
        for (const FtpOutcome& outcome : client.takeOutcomes())
            outcomes_.push_back(outcome);
        std::vector<Waiting> batch;
        while (!waiting_.empty() && (waiting_.front().operation.isEmpty() || !outcomes_.empty())) {
            Waiting row = waiting_.front();
            waiting_.pop_front();
            if (!row.operation.isEmpty()) {
                const FtpOutcome outcome = outcomes_.front();
                outcomes_.pop_front();
                if (!outcome.done)
                    activity_log::failure(row.operation + QStringLiteral(": ") + outcome.reason);
                row.done = outcome.done;
            }
            batch.push_back(row);
        }
        write(batch);
    }

    int done() const { return done_; }
    QString journalPath() const { return journal_ ? journal_->path() : QString(); }
    // Rows left for the next run.
    int left(LocalDatabase& db, const QString& table) const {
        const int rows = db.table(table).count();
        return journal_ ? rows - finishedEarlier_ - done_ : rows;
    }

private:
    struct Waiting {
        QString name;
        QString operation; // empty for a row that is kept without a job
        bool done = false;
    };

    void write(const std::vector<Waiting>& batch) {
        const bool grouped =
            !journal_ &&
            std::count_if(batch.begin(), batch.end(), [](const Waiting& w) { return w.done; }) > 1;
        if (grouped)
            db_.begin();
        for (const Waiting& row : batch) {
            if (row.done && journal_) {
                journal_->record(row.name);
                writer_.moveNext();
                ++done_;
            } else if (row.done) {
                writer_.deleteCurrent();
                ++done_;
            } else {
                writer_.moveNext();
            }
        }
        if (grouped)
            db_.commit();
    }

    LocalDatabase& db_;
    RowSet writer_;
    std::optional<localdb::DoneJournal> journal_;
    std::deque<Waiting> waiting_;
    std::deque<FtpOutcome> outcomes_;
    int done_ = 0;
    int finishedEarlier_ = 0;
};

} // namespace

BatchSummary runListBatch(FtpClient& client, const ListBatchPlan& plan) {
    LocalDatabase db = LocalDatabase::open(plan.listPath);
    db.preferQuickCommits();
    RowSet reader = db.table(plan.table);
    activity_log::note(
        QStringLiteral("%1 file(s) listed in %2").arg(reader.count()).arg(plan.listPath));

    Settler settler(db, plan);
    for (reader.moveFirst(); !reader.eof(); reader.moveNext()) {
        const QString name = reader.text(kFileName);
        if (settler.finishedEarlier(name)) {
            settler.settle(client);
            continue;
        }
        if (const std::optional<QString> refusal = plan.refusalOf(name)) {
            activity_log::failure(
                QStringLiteral("FileName \"%1\" refused: %2").arg(printableName(name), *refusal));
            settler.kept();
        } else {
            const QString operation = plan.operationFor(name);
            if (const std::optional<QString> unreachable = startFtpJob(client, operation)) {
                activity_log::failure(operation + QStringLiteral(": ") + *unreachable);
                break; // the rest would fail the same way
            }
            settler.given(name, operation);
        }
        settler.settle(client);
    }
    waitForAnswers(client);
    settler.settle(client);
    client.cancel();

    const BatchSummary summary{settler.done(), settler.left(db, plan.table), settler.journalPath()};
    activity_log::note(
        QStringLiteral("%1 file(s) done, %2 left in the list").arg(summary.done).arg(summary.kept));
    return summary;
}

BatchEnd endOf(const ListBatchPlan& plan, const BatchSummary& summary) {
    BatchEnd end;
    end.exitCode = summary.kept == 0 ? 0 : 1;
    if (!summary.journal.isEmpty() && summary.done > 0)
        end.journalNotice = QStringLiteral("The list %1 cannot be changed on this computer, so the "
                                           "finished files were recorded in %2 instead.")
                                .arg(QDir::toNativeSeparators(plan.listPath),
                                     QDir::toNativeSeparators(summary.journal));
    return end;
}

void tellUser(const BatchEnd& end, MessageBoxes& messages) {
    if (end.journalNotice)
        messages.show(*end.journalNotice, QString(), Icon::Information);
    if (end.error)
        messages.showFailure(*end.error, QString(), Icon::Critical);
}

} // namespace zentrova::ftp
