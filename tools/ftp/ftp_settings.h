#pragma once

#include <QString>
#include <stdexcept>

namespace zentrova {
class DeploymentConfig;
}

namespace zentrova::ftp {

// Settings that do not make a usable FTP client: the text says which key.
class FtpSetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The [Ftp] section of a tool's deployment settings.
struct FtpSettings {
    QString host; // a bare host name or address, optionally host:port
    QString user;
    QString password;
    bool tls = false;      // explicit FTPS: AUTH TLS, then protected commands and data
    QString caFile;        // certificates to trust besides the system's, for TLS
    int stallSeconds = 30; // a connection or transfer without progress this long fails

    // Throws FtpSetupError when the host is missing or is more than host[:port].
    static FtpSettings fromConfig(const DeploymentConfig& config);
};

} // namespace zentrova::ftp
