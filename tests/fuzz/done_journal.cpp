// The done journal beside a list: whatever it holds, it is read without a
// crash, and a row recorded is found by the next run, whatever its name.
#include "common/localdb/done_journal.h"

#include "fuzz_input.h"

#include <QFile>

using zentrova::localdb::DoneJournal;

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    FUZZ_CHECK(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(out.write(bytes) == bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> parts = zentrova::fuzz::fields(data, size, 2);
    const QString list = zentrova::fuzz::scratchFolder() + QStringLiteral("/DownFile2.mdb");
    static const QByteArray fingerprint = [&] {
        write(list, "a list");
        QFile::remove(list + QStringLiteral(".done"));
        const DoneJournal fresh(list);
        QFile journal(fresh.path());
        FUZZ_CHECK(journal.open(QIODevice::ReadOnly));
        return journal.readLine();
    }();
    // The journal of this very list, with the input after its first line.
    write(list + QStringLiteral(".done"), fingerprint + parts[1]);
    // A journal in a writable folder is always usable: an error escapes and
    // counts as a finding.
    DoneJournal journal(list);
    // Rows are keyed by their FileName, and an empty one is refused before
    // it is sent, so none is ever recorded.
    const QStringList keys =
        QString::fromUtf8(parts[0]).split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    for (const QString& key : keys)
        journal.takeFinished(key);
    for (const QString& key : keys)
        journal.record(key);
    DoneJournal next(list);
    for (const QString& key : keys)
        FUZZ_CHECK(next.takeFinished(key));
    return 0;
}
