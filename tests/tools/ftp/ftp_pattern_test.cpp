#include "common/core/deployment_config.h"
#include "common/platform/tool_window.h"
#include "tests/support/wine.h"
#include "tests/tools/tool_rig.h"
#include "tools/download/download_tool_window.h"
#include "tools/ftp/batch_window.h"
#include "tools/ftp/file_name.h"
#include "tools/ftp/ftp_settings.h"
#include "tools/remove/remove_batch.h"
#include "tools/remove/remove_window.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace zentrova;

namespace {

class UnexpectedErrorReport final : public MessageBoxes {
public:
    void show(const QString& text, const QString&, Icon) override {
        ADD_FAILURE() << text.toStdString();
    }
    bool askYesNo(const QString& text, const QString&, Icon) override {
        ADD_FAILURE() << text.toStdString();
        return false;
    }
};

} // namespace

TEST(BatchWindow, StartsTheBatchOnTheSecondTickOnceUnderTheHourglass) {
    int runs = 0;
    quint16 ticksAtStart = 0;
    bool hourglass = false;
    ftp::BatchWindow* self = nullptr;
    ftp::BatchWindow window(download::windowLook(), [&] {
        ++runs;
        ticksAtStart = self->ticks();
        hourglass = platform::waitPointerShown();
        return 7;
    });
    self = &window;

    EXPECT_EQ(window.exec(), 7);
    EXPECT_EQ(ticksAtStart, 2);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(hourglass);
    EXPECT_FALSE(platform::waitPointerShown());
    // A stopped timer cannot start the batch again.
    EXPECT_FALSE(window.findChild<QTimer*>(QStringLiteral("Timer2"))->isActive());
}

TEST(BatchWindow, ToolsLookAsTheirFormsSay) {
    const ftp::WindowLook download = download::windowLook();
    EXPECT_EQ(download.caption, QStringLiteral("Sound Files Download..."));
    EXPECT_EQ(download.size, QSize(13, 17));
    const ftp::WindowLook remove = remove::windowLook();
    EXPECT_EQ(remove.caption, QStringLiteral("Form1"));
    EXPECT_EQ(remove.size, QSize(13, 15));
}

// A delete refuses only what leaves the folder or ends the command early; a
// Get refuses besides what its local path or its text cannot carry.
TEST(FileName, RefusesWhatTheOperationCannotCarry) {
    const struct {
        QString name;
        bool refusedForDelete;
        bool refusedForGet;
    } cases[] = {
        {QStringLiteral("a.jpg"), false, false},
        {QStringLiteral("사진 1.jpg"), false, false},
        {QStringLiteral("sub/a.jpg"), false, false},
        {QStringLiteral("a..b.jpg"), false, false},
        {QStringLiteral("..a.jpg"), false, false},
        {QStringLiteral("a  b"), false, true},
        {QStringLiteral("a "), false, true},
        {QStringLiteral("c:b"), false, true},
        {QStringLiteral("10:30 memo.wav"), false, true},
        {QString(), true, true},
        {QStringLiteral(".."), true, true},
        {QStringLiteral("a/../../b"), true, true},
        {QStringLiteral("a\\..\\b"), true, true},
        // Windows drops trailing dots and blanks: these are ".." there.
        {QStringLiteral(".. /b"), true, true},
        {QStringLiteral("a\\.. \\b"), true, true},
        {QStringLiteral("a/.../b"), true, true},
        {QStringLiteral(". /a.jpg"), false, false},
        {QStringLiteral("\\b"), true, true},
        {QStringLiteral("/b"), true, true},
        {QStringLiteral("a\rb"), true, true},
        {QStringLiteral("a\tb"), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ftp::printableName(c.name).toStdString());
        EXPECT_EQ(ftp::refusalOf(c.name).has_value(), c.refusedForDelete);
        EXPECT_EQ(ftp::getRefusalOf(c.name).has_value(), c.refusedForGet);
    }
}

TEST(FtpSettings, HostIsABareHostWithAnOptionalPort) {
    const struct {
        QString host;
        bool accepted;
    } cases[] = {
        {QStringLiteral("ftp.academy.example"), true},
        {QStringLiteral("127.0.0.1:2121"), true},
        {QString(), false},
        {QStringLiteral("ftp://ftp.academy.example"), false},
        {QStringLiteral("user@ftp.academy.example"), false},
        {QStringLiteral("ftp.academy.example/pictures"), false},
    };
    for (const auto& c : cases) {
        DeploymentConfig config;
        config.set(QStringLiteral("Ftp/Host"), c.host);
        bool accepted = true;
        try {
            ftp::FtpSettings::fromConfig(config);
        } catch (const ftp::FtpSetupError&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, c.accepted) << c.host.toStdString();
    }
}

// Explicit FTPS against a server with a certificate of its own: trusted
// through TlsCaFile it works; without it the certificate check refuses. (The
// remover shows it: pyftpdlib's TLS data channel does not take libcurl's
// handshake, and a delete needs none.)
TEST(FtpSettings, TlsChecksTheServerCertificate) {
    if (test::underWine())
        GTEST_SKIP() << "wine's Schannel checks no server certificate by itself and refuses the "
                        "chain libcurl builds from a CA file";
    // A self-signed certificate for 127.0.0.1 and its key, made for this test
    // only: kept in the tree, since the Windows tests under wine cannot run
    // the Linux openssl to make one.
    const QString pem = QStringLiteral(FTP_TLS_FOLDER "/loopback.pem");
    const QString certificate = QStringLiteral(FTP_TLS_FOLDER "/loopback.crt");
    test::ToolRig rig({QStringLiteral("--tls-cert"), pem});
    rig.serve(QStringLiteral("Corvane_2016/old.wav"));
    const QString list = QString::fromLatin1(remove::kListFile);
    for (const bool trusted : {false, true}) {
        SCOPED_TRACE(trusted);
        rig.writeList(list, QStringLiteral("SENDFILE"), {QStringLiteral("old.wav")});
        DeploymentConfig config = rig.config();
        config.set(QStringLiteral("Ftp/Tls"), QStringLiteral("yes"));
        if (trusted)
            config.set(QStringLiteral("Ftp/TlsCaFile"), certificate);
        const auto client = rig.deleteClient(config);
        UnexpectedErrorReport report;

        EXPECT_EQ(remove::runRemoveWindow(*client, rig.toolFile(list), report), trusted ? 0 : 1);
        EXPECT_EQ(rig.listed(list, QStringLiteral("SENDFILE")).isEmpty(), trusted);
        EXPECT_EQ(QFile::exists(rig.serverFolder() + QStringLiteral("/Corvane_2016/old.wav")),
                  !trusted);
        QFile::remove(rig.toolFile(list));
    }
}
