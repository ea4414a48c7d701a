#pragma once

#include "common/core/failure.h"
#include "common/core/message_boxes.h"
#include "tools/ftp/ftp_client.h"

#include <QString>
#include <functional>
#include <optional>

namespace zentrova::ftp {

// What one tool's batch does with its list file.
struct ListBatchPlan {
    QString listPath; // host path of the list database
    QString table;
    // Why a FileName cannot be used by this tool, or nothing.
    std::function<std::optional<QString>(const QString& fileName)> refusalOf;
    std::function<QString(const QString& fileName)> operationFor;
};

struct BatchSummary {
    int done = 0;
    int kept = 0;    // rows left for the next run
    QString journal; // where finished rows were recorded, when the list itself cannot change
};

// Runs one FTP job per row in stored order, then cancels the client once.
// A row whose job is done leaves the list at once, in a write of its own that
// ends before the next transfer starts, so the list is never held locked
// while the server works; where the list can only be read, the row is
// recorded in the journal <list>.done instead, and later runs skip it. A
// refused name or a failed job keeps its row for the next run. A server that
// cannot be reached ends the batch, keeping the rest. Throws
// localdb::LocalDbError when the list file (or its journal) cannot be used;
// rows done until then stay done.
BatchSummary runListBatch(FtpClient& client, const ListBatchPlan& plan);

// How a tool's batch ended, and what the user is told once its window has
// closed.
struct BatchEnd {
    int exitCode = 1; // 0 when the list is empty at the end
    // Rows were finished but the list itself could not be changed: said once
    // per batch, never per row.
    std::optional<QString> journalNotice;
    std::optional<Failure> error; // what stopped the batch, when it is shown
};
BatchEnd endOf(const ListBatchPlan& plan, const BatchSummary& summary);

// Shows the batch's notices, the hourglass released first.
void tellUser(const BatchEnd& end, MessageBoxes& messages);

} // namespace zentrova::ftp
