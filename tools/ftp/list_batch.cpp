#include "tools/ftp/list_batch.h"

#include "common/core/activity_log.h"
#include "common/localdb/local_database.h"
#include "tools/ftp/file_name.h"
#include "tools/ftp/ftp_job.h"

#include <QElapsedTimer>

namespace zentrova::ftp {
namespace {

using localdb::LocalDatabase;
using localdb::LocalDbError;

// Deleted rows are saved in groups, a group once it is a quarter second old
// and the last one at the end, so the disk is not waited for after every
// file. A crash costs only the rows done since the last save: their files are
// fetched or deleted again on the next run, which does no harm.
class GroupedDeletes {
public:
    explicit GroupedDeletes(LocalDatabase& db) : db_(db) {}

    void beforeDelete() {
        if (open_)
            return;
        db_.begin();
        open_ = true;
        age_.start();
    }
    void afterDelete() {
        if (age_.elapsed() >= kGroupMilliseconds)
            save();
    }
    void save() {
        if (open_)
            db_.commit();
        open_ = false;
    }
    // After an error: keep what was done if the file still lets us.
    void saveIfPossible() noexcept {
        try {
            save();
        } catch (const LocalDbError&) {
        }
    }

private:
    static constexpr qint64 kGroupMilliseconds = 250;
    LocalDatabase& db_;
    QElapsedTimer age_;
    bool open_ = false;
};

} // namespace

BatchSummary runListBatch(FtpClient& client, const ListBatchPlan& plan) {
    LocalDatabase db = LocalDatabase::open(plan.listPath);
    localdb::RowSet rows = db.table(plan.table);
    activity_log::note(
        QStringLiteral("%1 file(s) listed in %2").arg(rows.count()).arg(plan.listPath));

    BatchSummary summary;
    GroupedDeletes deletes(db);
    try {
        rows.moveFirst();
        while (!rows.eof()) {
            const QString name = rows.text(QStringLiteral("FileName"));
            if (const std::optional<QString> refusal = refusalOf(name)) {
                activity_log::failure(QStringLiteral("FileName \"%1\" refused: %2")
                                          .arg(printableName(name), *refusal));
                rows.moveNext();
                continue;
            }
            const QString operation = plan.operationFor(name);
            const JobResult result = runFtpJob(client, operation);
            if (result.kind == JobResult::Kind::Done) {
                deletes.beforeDelete();
                rows.deleteCurrent();
                deletes.afterDelete();
                ++summary.done;
            } else {
                activity_log::failure(operation + QStringLiteral(": ") + result.reason);
                rows.moveNext();
            }
            if (plan.cancel == ListBatchPlan::Cancel::AfterEachFile)
                client.cancel();
            if (result.kind == JobResult::Kind::NoConnection)
                break; // the rest would fail the same way
        }
        deletes.save();
    } catch (...) {
        deletes.saveIfPossible();
        throw;
    }
    summary.kept = rows.count();
    if (plan.cancel == ListBatchPlan::Cancel::OnceAtEnd)
        client.cancel();
    activity_log::note(
        QStringLiteral("%1 file(s) done, %2 left in the list").arg(summary.done).arg(summary.kept));
    return summary;
}

} // namespace zentrova::ftp
