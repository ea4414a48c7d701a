#pragma once

#include "tools/ftp/ftp_client.h"
#include "tools/ftp/ftp_operation.h"
#include "tools/ftp/ftp_settings.h"
#include "tools/ftp/incoming_file.h"
#include "tools/ftp/local_paths.h"

#include <memory>

namespace zentrova::ftp {

// The FTP client on libcurl. One handle and one connection serve the whole
// batch; transfers run from the Qt event loop, so a waiting batch keeps the
// window responsive. Remote paths are taken from the folder the login lands
// in; local paths are Windows paths, mapped through the drive settings.
class CurlFtpClient final : public FtpClient {
    Q_OBJECT

public:
    // Throws FtpSetupError when the FTP library cannot start.
    CurlFtpClient(FtpSettings settings, platform::DrivePaths drives, QObject* parent = nullptr);
    ~CurlFtpClient() override;

    void connectToServer() override;
    void execute(const QString& operation) override;
    bool stillExecuting() const override { return executing_; }
    FtpOutcome outcome() const override { return outcome_; }
    void cancel() override;

private:
    class Session;

    void begin();
    void end(FtpOutcome outcome);
    void download(const Operation& operation);
    void remove(const Operation& operation);
    void confirmGone(const QString& remote, long refusal);

    LocalPaths localPaths_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<IncomingFile> incoming_;
    bool executing_ = false;
    FtpOutcome outcome_;
};

} // namespace zentrova::ftp
