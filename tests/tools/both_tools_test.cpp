#include "tests/tools/recording_client.h"
#include "tests/tools/tool_rig.h"
#include "tools/download/download_batch.h"
#include "tools/download/download_tool_window.h"
#include "tools/remove/remove_batch.h"
#include "tools/remove/remove_window.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace zentrova;
using test::RecordingClient;
using test::ToolRig;

namespace {

class NoErrorReport final : public MessageBoxes {
public:
    void show(const QString& text, const QString&, Icon) override {
        ADD_FAILURE() << text.toStdString();
    }
    bool askYesNo(const QString&, const QString&, Icon) override { return false; }
};

// What differs between the two tools for these tests: where a file is served,
// how the tool runs, and what tells a file done.
struct Tool {
    const char* name;
    QString list;
    QString table;
    QString remoteFolder;
    std::function<std::unique_ptr<ftp::FtpClient>(const ToolRig&, const DeploymentConfig&)> client;
    std::function<int(ftp::FtpClient&, const QString& listPath)> run;
    // The names among served whose file the tool has dealt with.
    std::function<QStringList(const ToolRig&, const QStringList& served)> doneOf;
};

std::vector<Tool> bothTools() {
    static NoErrorReport report;
    return {
        {"download", QString::fromLatin1(download::kListFile), QStringLiteral("picture"),
         QStringLiteral("Fennimo_2013/"),
         [](const ToolRig& rig, const DeploymentConfig& config) -> std::unique_ptr<ftp::FtpClient> {
             return rig.client(config);
         },
         [](ftp::FtpClient& client, const QString& listPath) {
             return download::runDownloadToolWindow(client, listPath, report);
         },
         [](const ToolRig& rig, const QStringList&) {
             return test::filesBelow(rig.localFolder());
         }},
        {"remove", QString::fromLatin1(remove::kListFile), QStringLiteral("SENDFILE"),
         QStringLiteral("Corvane_2016/"),
         [](const ToolRig& rig, const DeploymentConfig& config) -> std::unique_ptr<ftp::FtpClient> {
             return rig.deleteClient(config);
         },
         [](ftp::FtpClient& client, const QString& listPath) {
             return remove::runRemoveWindow(client, listPath, report);
         },
         [](const ToolRig& rig, const QStringList& served) {
             QStringList gone;
             for (const QString& name : served)
                 if (!QFile::exists(rig.serverFolder() + QStringLiteral("/Corvane_2016/") + name))
                     gone << name;
             return gone;
         }},
    };
}

} // namespace

// pyftpdlib answers a command line over 2,048 bytes twice. A name that long
// is refused before anything is sent; a server that answers twice anyway
// costs only that row: its connection is dropped, so no later reply is read
// as the answer to another file's command, and no wait outlasts the stall
// limit.
TEST(BothTools, RepliesStayPairedWithTheirCommands) {
    const QString longName = QString(2100, QLatin1Char('n')) + QStringLiteral(".jpg");
    const QStringList served{QStringLiteral("twice.jpg"), QStringLiteral("a.jpg"),
                             QStringLiteral("b.jpg")};
    for (const Tool& tool : bothTools()) {
        SCOPED_TRACE(tool.name);
        ToolRig rig({QStringLiteral("--double-reply-on"), QStringLiteral("twice.jpg")});
        for (const QString& name : served)
            rig.serve(tool.remoteFolder + name);
        rig.writeList(tool.list, tool.table, QStringList{longName} + served);
        const auto client = tool.client(rig, rig.config(3));

        EXPECT_EQ(tool.run(*client, rig.toolFile(tool.list)), 1);
        EXPECT_EQ(rig.listed(tool.list, tool.table),
                  QStringList({longName, QStringLiteral("twice.jpg")}));
        EXPECT_EQ(tool.doneOf(rig, served),
                  QStringList({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
        EXPECT_TRUE(rig.logText().contains(QStringLiteral("servers take 2048")));
    }
}

// The program that fills the list writes to it while the tools run: the
// list is never left locked while a transfer runs, and a row done leaves
// the list before the next transfer starts (the remover, sending ahead,
// removes it once its reply has come).
TEST(BothTools, ListStaysWritableWhileFilesAreTransferred) {
    for (const Tool& tool : bothTools()) {
        SCOPED_TRACE(tool.name);
        ToolRig rig;
        const QStringList names{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")};
        for (const QString& name : names)
            rig.serve(tool.remoteFolder + name);
        rig.writeList(tool.list, tool.table, names);
        const auto real = tool.client(rig, rig.config());
        RecordingClient client(*real);
        QStringList listedAtSecond;
        int insertAtSecond = -1;
        client.beforeExecute = [&](const QString& operation) {
            if (!operation.contains(QStringLiteral("b.jpg")))
                return;
            sqlite3* outside = nullptr;
            ASSERT_EQ(sqlite3_open(rig.toolFile(tool.list).toUtf8().constData(), &outside),
                      SQLITE_OK);
            insertAtSecond =
                sqlite3_exec(outside,
                             QStringLiteral("INSERT INTO %1 (FileName) VALUES ('later.jpg')")
                                 .arg(tool.table)
                                 .toUtf8()
                                 .constData(),
                             nullptr, nullptr, nullptr);
            sqlite3_close(outside);
            listedAtSecond = rig.listed(tool.list, tool.table);
        };

        EXPECT_EQ(tool.run(client, rig.toolFile(tool.list)), 1);
        EXPECT_EQ(insertAtSecond, SQLITE_OK);
        if (QLatin1String(tool.name) == QLatin1String("download")) {
            EXPECT_FALSE(listedAtSecond.contains(QStringLiteral("a.jpg")));
        }
        EXPECT_EQ(rig.listed(tool.list, tool.table), QStringList{QStringLiteral("later.jpg")});
        EXPECT_EQ(tool.doneOf(rig, names), names);
    }
}

// A server whose reply never ends, one line without its end or the lines of
// one reply without its last, costs only that row: the reply is cut off at
// the reader's cap or, when it comes too slowly to reach it, at the stall
// limit counted from the last line that ended. The files after it are done.
TEST(BothTools, AReplyThatNeverEndsCostsOnlyItsRow) {
    const struct {
        const char* kind;
        const char* removerSays;
    } cases[] = {
        {"line", "the server sent a reply longer than 64 KiB"},
        {"lines", "the server sent a reply longer than 64 KiB"},
        {"trickle", "no reply within the stall limit"},
    };
    const QStringList served{QStringLiteral("a.jpg"), QStringLiteral("endless.jpg"),
                             QStringLiteral("b.jpg")};
    for (const auto& c : cases)
        for (const Tool& tool : bothTools()) {
            SCOPED_TRACE(std::string(c.kind) + " " + tool.name);
            ToolRig rig({QStringLiteral("--endless-reply-on"),
                         QLatin1String(c.kind) + QStringLiteral(":endless.jpg")});
            for (const QString& name : served)
                rig.serve(tool.remoteFolder + name);
            rig.writeList(tool.list, tool.table, served);
            const auto client = tool.client(rig, rig.config(2));

            EXPECT_EQ(tool.run(*client, rig.toolFile(tool.list)), 1);
            EXPECT_EQ(rig.listed(tool.list, tool.table),
                      QStringList{QStringLiteral("endless.jpg")});
            EXPECT_EQ(tool.doneOf(rig, served),
                      QStringList({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
            if (QLatin1String(tool.name) == QLatin1String("remove")) {
                EXPECT_TRUE(rig.logText().contains(QLatin1String(c.removerSays)))
                    << rig.logText().toStdString();
            }
        }
}
