#pragma once

#include <QString>
#include <optional>

namespace zentrova::ftp {

// A FileName of a list comes from outside. It is refused when it would leave
// the remote folder (a parent step, also one only Windows takes for one,
// such as ".. "; an absolute path) or when it holds a
// control character (which would end an FTP command early). Gives the
// reason, or nothing.
std::optional<QString> refusalOf(const QString& fileName);

// A FileName that also names the local copy of a Get: refused besides when
// it would leave the local folder (a drive letter; on Windows a colon also
// opens a hidden stream of a file) or when the Get text could not carry it
// back unchanged (two spaces in a row, a space at the end).
std::optional<QString> getRefusalOf(const QString& fileName);

// The name as one log line can show it: control characters as \xNN.
QString printableName(const QString& fileName);

} // namespace zentrova::ftp
