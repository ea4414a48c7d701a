#pragma once

#include <QObject>
#include <QString>

namespace zentrova::ftp {

// How the last call of a client ended. The reason is for the support log and
// names neither the server nor the credentials.
struct FtpOutcome {
    bool done = false;
    QString reason;
};

// The FTP client of a batch. Every call returns at once; stillExecuting() is
// true until the call's work has ended, and finished() is emitted then.
class FtpClient : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Brings the client to a connected, logged-in state; sends nothing when
    // it already is.
    virtual void connectToServer() = 0;
    // Carries out an operation text as it stands: "Get <remote>  <local>" or
    // "Delete <remote>".
    virtual void execute(const QString& operation) = 0;
    virtual bool stillExecuting() const = 0;
    virtual FtpOutcome outcome() const = 0;
    // Abandons the call in progress, if any. An idle connection stays open
    // for the next operation.
    virtual void cancel() = 0;

Q_SIGNALS:
    void finished();
};

} // namespace zentrova::ftp
