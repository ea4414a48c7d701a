/*
 * Writes one archive with ZipWriter and has two independent programs read it. The sample files are
 * chosen so that both storage methods occur, and each carries the method the writer should pick.
 * Files are added one by one, and finish() must come last, before the archive is opened for
 * reading.
 */
#include "common/core/zip_writer.h"
#include "tests/support/temp_env.h"
#include "tests/support/zip_check.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace zentrova;

namespace {

struct File {
    QString name;
    QByteArray data;
    // The ZIP format's method number: 8 is deflated, 0 is stored as it is.
    int method; // what the writer should choose
};

// The fixed seed gives the same noise on each run. Random bytes do not shrink when deflated, and
// neither do the empty and the very short file, so these three are expected to be stored.
std::vector<File> sampleFiles() {
    QByteArray noise(64 * 1024, '\0');
    QRandomGenerator random(24);
    for (char& byte : noise)
        byte = char(random.bounded(256));
    // big.log has to stay last, because the size check at the end takes files.back(). It holds
    // 40000 lines of 43 bytes, 1720000 in all, so the whole archive must stay below 172000 bytes,
    // including the 65536 bytes of stored noise.
    return {
        {QStringLiteral("report.txt"), QByteArray("[ok] program\r\n").repeated(200), 8},
        {QStringLiteral("logs/empty.log"), QByteArray(), 0},
        {QStringLiteral("logs/한글 이름.log"), QByteArray("한 줄\n"), 0},
        {QStringLiteral("noise.bin"), noise, 0},
        {QStringLiteral("logs/big.log"),
         QByteArray("2026-12-15 09:30:00 [db] a line of the log\n").repeated(40000), 8},
    };
}

} // namespace

// Independent readers open what the writer wrote: Python's zipfile checks
// every file's check value and unpacks it as written, and unzip tests it.
TEST(ZipWriter, ReadersOpenWhatItWrites) {
    ZENTROVA_SKIP_WITHOUT_ZIP_READERS();
    test::TempFolder folder;
    const QString zipPath = folder.file(QStringLiteral("out.zip"));
    const std::vector<File> files = sampleFiles();
    {
        // The file closes at the end of this block, which flushes it before the readers open it.
        QFile out(zipPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ZipWriter zip(out);
        const QDateTime when(QDate(2026, 12, 15), QTime(9, 30, 41));
        for (const File& file : files)
            ASSERT_TRUE(zip.add(file.name, file.data, when)) << zip.error().toStdString();
        // ZIP's date field starts at 1980, so an earlier date cannot be written as it is; the file
        // must still be accepted.
        ASSERT_TRUE(zip.add(QStringLiteral("old.txt"), "before 1980",
                            QDateTime(QDate(1970, 1, 1), QTime(0, 0))));
        ASSERT_TRUE(zip.finish()) << zip.error().toStdString();
    }

    const test::Unzipped unzipped =
        test::unzipWithPython(zipPath, folder.file(QStringLiteral("unpacked/")));
    ASSERT_TRUE(unzipped.ok) << unzipped.error.toStdString();
    // One more than the samples, for old.txt.
    ASSERT_EQ(unzipped.files.size(), qsizetype(files.size() + 1));
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].name.toStdString());
        // Entries are compared by position, so they must be listed in the order they were added.
        EXPECT_EQ(unzipped.files[qsizetype(i)],
                  QStringLiteral("%1 %2").arg(files[i].name).arg(files[i].method));
        QFile unpacked(folder.file(QStringLiteral("unpacked/") + files[i].name));
        ASSERT_TRUE(unpacked.open(QIODevice::ReadOnly));
        EXPECT_EQ(unpacked.readAll(), files[i].data);
    }
    // Deflating made the archive much smaller than the big log alone.
    EXPECT_LT(QFile(zipPath).size(), files.back().data.size() / 10);

    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    ASSERT_FALSE(unzip.isEmpty()) << "unzip is installed by scripts/setup";
    QProcess test;
    test.start(unzip, {QStringLiteral("-t"), zipPath});
    ASSERT_TRUE(test.waitForFinished(60000));
    EXPECT_EQ(test.exitCode(), 0) << test.readAll().toStdString();
}
