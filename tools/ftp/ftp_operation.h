#pragma once

#include <QString>
#include <optional>

namespace zentrova::ftp {

// The operation texts that pass between a batch and its FTP client.
struct Operation {
    enum class Kind { Get, Delete };
    Kind kind = Kind::Get;
    QString remote; // relative to the folder the login lands in
    QString local;  // a Windows path; empty for a delete
};

// "Get " + remote + two spaces + local.
QString getOperation(const QString& remote, const QString& local);
// "Delete " + remote.
QString deleteOperation(const QString& remote);

// Reads an operation text back; nothing when it is neither form. The remote
// path of a Get ends at the first two spaces.
std::optional<Operation> parseOperation(const QString& text);

} // namespace zentrova::ftp
