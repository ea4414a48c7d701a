#include "tools/ftp/incoming_file.h"

#include <filesystem>
#include <system_error>

namespace zentrova::ftp {

IncomingFile::IncomingFile(const QString& target)
    : target_(target), part_(target + QStringLiteral(".part")) {}

IncomingFile::~IncomingFile() {
    if (committed_)
        return;
    part_.close();
    part_.remove();
}

bool IncomingFile::open() {
    // libcurl hands over whole blocks: a buffer of our own would only copy them.
    if (part_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return true;
    error_ = part_.errorString();
    return false;
}

bool IncomingFile::write(const char* data, qint64 length) {
    if (part_.write(data, length) == length)
        return true;
    error_ = part_.errorString();
    return false;
}

// No flush to the disk per file: it would halve the batch's speed, and a
// crash of the program or the connection cannot leave a partial target.
bool IncomingFile::commit() {
    part_.close();
    if (part_.error() != QFileDevice::NoError) {
        error_ = part_.errorString();
        return false;
    }
    std::error_code failure;
    std::filesystem::rename(std::filesystem::path(part_.fileName().toStdU16String()),
                            std::filesystem::path(target_.toStdU16String()), failure);
    if (failure) {
        error_ = QString::fromStdString(failure.message());
        return false;
    }
    committed_ = true;
    return true;
}

} // namespace zentrova::ftp
