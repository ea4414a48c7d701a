#pragma once

#include <QHash>
#include <QString>

namespace zentrova::localdb {

// The rows finished from a work list that the engine cannot change (an Access
// file on Linux), recorded beside it as <list>.done so that a later run skips
// them. One line per finished row, written through at once; the first line
// holds a fingerprint of the list, and a list changed since (refilled by the
// program that fills it) starts a new journal.
class DoneJournal {
public:
    // Reads the journal of the list; throws LocalDbError naming the journal
    // when it cannot be read or started.
    explicit DoneJournal(const QString& listPath);

    const QString& path() const { return path_; }

    // True when the journal holds a finished row of this key not yet matched
    // by this run (a key listed twice is skipped as often as it was finished).
    bool takeFinished(const QString& key);
    // Records a finished row; throws LocalDbError when it cannot be written.
    void record(const QString& key);

private:
    QString path_;
    QHash<QString, int> finished_;
    bool lineCut_ = false; // the journal read ends inside a line
};

} // namespace zentrova::localdb
