#include "common/localdb/done_journal.h"
#include "common/localdb/local_database.h"
#include "tests/support/temp_env.h"

#include <QDir>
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
