#pragma once

#include <QString>
#include <optional>

namespace zentrova::ftp {

// A FileName of a list comes from outside. It is refused when it would leave
// the remote or the local folder (a parent step, an absolute path, a drive
// letter), when it holds a control character (which would end an FTP command
// early), or when the operation text could not carry it back unchanged (two
// spaces in a row, a space at the end). Gives the reason, or nothing.
std::optional<QString> refusalOf(const QString& fileName);

// The name as one log line can show it: control characters as \xNN.
QString printableName(const QString& fileName);

} // namespace zentrova::ftp
