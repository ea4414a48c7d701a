#include "common/localdb/done_journal.h"
#include "common/localdb/local_database.h"
#include "tests/support/temp_env.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using zentrova::localdb::DoneJournal;
using zentrova::localdb::LocalDbError;

TEST(DoneJournal, LaterRunsSkipFinishedRowsUntilTheListChanges) {
    zentrova::test::TempFolder dir;
    const QString list = dir.write(QStringLiteral("DownFile2.mdb"), QByteArray(4096, '\1'));
    const QString strange = QStringLiteral("줄\n바꿈\\n.jpg");
    {
        DoneJournal journal(list);
        EXPECT_EQ(journal.path(), list + QStringLiteral(".done"));
        EXPECT_FALSE(journal.takeFinished(QStringLiteral("사진.jpg")));
        journal.record(QStringLiteral("사진.jpg"));
        journal.record(QStringLiteral("사진.jpg"));
        journal.record(strange);
    }
    {
        DoneJournal again(list);
        EXPECT_TRUE(again.takeFinished(QStringLiteral("사진.jpg")));
        EXPECT_TRUE(again.takeFinished(QStringLiteral("사진.jpg")));
        EXPECT_FALSE(again.takeFinished(QStringLiteral("사진.jpg")));
        EXPECT_FALSE(again.takeFinished(QStringLiteral("줄")));
        EXPECT_TRUE(again.takeFinished(strange));
    }
    dir.write(QStringLiteral("DownFile2.mdb"), QByteArray(4096, '\2')); // refilled
    DoneJournal fresh(list);
    EXPECT_FALSE(fresh.takeFinished(QStringLiteral("사진.jpg")));
}

// A run that ended while writing a line leaves it cut short: the next row
// recorded still gets a line of its own.
TEST(DoneJournal, ALineCutShortDoesNotSwallowTheNextRow) {
    zentrova::test::TempFolder dir;
    const QString list = dir.write(QStringLiteral("DownFile2.mdb"), QByteArray(4096, '\1'));
    {
        DoneJournal journal(list);
        journal.record(QStringLiteral("a.jpg"));
    }
    {
        QFile file(list + QStringLiteral(".done"));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("b.j");
    }
    {
        DoneJournal journal(list);
        journal.record(QStringLiteral("c.jpg"));
    }
    DoneJournal again(list);
    EXPECT_TRUE(again.takeFinished(QStringLiteral("a.jpg")));
    EXPECT_TRUE(again.takeFinished(QStringLiteral("c.jpg")));
}

TEST(DoneJournal, AJournalThatCannotBeWrittenIsAClearError) {
    zentrova::test::TempFolder dir;
    const QString list = dir.write(QStringLiteral("SENDFILE_2016.mdb"), QByteArray(4096, '\1'));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("SENDFILE_2016.mdb.done")));
    try {
        DoneJournal journal(list);
        ADD_FAILURE() << "a folder taken for the journal";
    } catch (const LocalDbError& e) {
        EXPECT_NE(std::string(e.what()).find("SENDFILE_2016.mdb.done"), std::string::npos);
    }
}

namespace {

// Changes one byte of a file and puts its time of change back, as a copy
// that keeps times would.
void changeByteKeepingTime(const QString& path, qint64 at) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime changed = file.fileTime(QFileDevice::FileModificationTime);
    ASSERT_TRUE(file.seek(at));
    ASSERT_EQ(file.write("\x7f", 1), 1);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
}

} // namespace

// A large list is not read whole for its fingerprint (a 1 GiB list took
// seconds), yet a refilled list still starts a new journal: it changes the
// list's time of change and its head, which holds the row counts.
TEST(DoneJournal, AListIsKnownAgainWithoutReadingItWhole) {
    constexpr qint64 kLarge = 8 * 1024 * 1024;
    constexpr qint64 kSmall = 150 * 1024;
    const struct {
        const char* what;
        qint64 size;
        std::function<void(const QString&)> change;
        bool kept;
    } cases[] = {
        {"large list, a byte far from head, middle and tail", kLarge,
         [](const QString& p) { changeByteKeepingTime(p, kLarge / 4); }, true},
        {"large list, a byte of the head", kLarge,
         [](const QString& p) { changeByteKeepingTime(p, 3000); }, false},
        {"large list, a byte of the middle", kLarge,
         [](const QString& p) { changeByteKeepingTime(p, kLarge / 2); }, false},
        {"large list, a byte of the tail", kLarge,
         [](const QString& p) { changeByteKeepingTime(p, kLarge - 10); }, false},
        {"large list, written again later", kLarge,
         [](const QString& p) {
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(
                 file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(60),
                                  QFileDevice::FileModificationTime));
         },
         false},
        {"large list, one page longer", kLarge,
         [](const QString& p) { ASSERT_TRUE(QFile::resize(p, kLarge + 4096)); }, false},
        {"small list, any byte", kSmall,
         [](const QString& p) { changeByteKeepingTime(p, kSmall / 4); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zentrova::test::TempFolder dir;
        const QString list = dir.write(QStringLiteral("DownFile2.mdb"), QByteArray(4096, '\1'));
        ASSERT_TRUE(QFile::resize(list, c.size));
        DoneJournal(list).record(QStringLiteral("사진.jpg"));
        c.change(list);
        EXPECT_EQ(DoneJournal(list).takeFinished(QStringLiteral("사진.jpg")), c.kept);
    }
}
