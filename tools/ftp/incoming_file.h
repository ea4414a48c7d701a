#pragma once

#include <QFile>
#include <QString>

namespace zentrova::ftp {

// A download written beside its target under a temporary name and moved
// over the target only once complete: a failed transfer never leaves a
// partial file in place of a good one. Dropped uncommitted, it is deleted.
class IncomingFile {
public:
    explicit IncomingFile(const QString& target);
    ~IncomingFile();
    IncomingFile(const IncomingFile&) = delete;
    IncomingFile& operator=(const IncomingFile&) = delete;

    bool open();
    bool write(const char* data, qint64 length);
    // Closes the file and renames it over the target in one step.
    bool commit();

    const QString& target() const { return target_; }
    const QString& errorString() const { return error_; }

private:
    QString target_;
    QFile part_;
    QString error_;
    bool committed_ = false;
};

} // namespace zentrova::ftp
