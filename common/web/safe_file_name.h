#pragma once

#include <QRegularExpression>
#include <QString>

// Header only: the browser module names its downloads with it, and the
// module links nothing of the programs' libraries.

namespace zentrova::web {

// A file name that Windows saves as it reads: the server's name without a
// folder part and without trailing dots and spaces (Windows drops them, so
// "setup.exe." would become another file), and with "_" before a device
// name Windows reserves ("CON", "NUL", "COM1", also with an extension),
// which would otherwise open the device instead of a file.
inline QString safeFileName(const QString& serverName) {
    QString name = serverName.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    if (name.isEmpty())
        return QStringLiteral("download");
    static const QRegularExpression reserved(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed();
    if (reserved.match(stem).hasMatch())
        name.prepend(QLatin1Char('_'));
    return name;
}

} // namespace zentrova::web
