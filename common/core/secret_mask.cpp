#include "common/core/secret_mask.h"

#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace zentrova {
namespace {

qsizetype lineEnd(const QString& text, qsizetype from) {
    qsizetype end = from;
    while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
        ++end;
    return end;
}

// Where a value starting at start may end, read every way a driver or a
// setting may write it: plain up to ';' or the line's end, and in braces or
// quotes up to the closing one (a doubled one stands for itself; without
// one, the line's end). The furthest end is taken.
qsizetype valueEnd(const QString& text, qsizetype start) {
    const qsizetype line = lineEnd(text, start);
    const qsizetype semicolon = text.indexOf(QLatin1Char(';'), start);
    qsizetype end = semicolon >= 0 && semicolon < line ? semicolon : line;
    if (start >= text.size())
        return end;
    const QChar open = text[start];
    if (open != QLatin1Char('{') && open != QLatin1Char('"') && open != QLatin1Char('\''))
        return end;
    const QChar close = open == QLatin1Char('{') ? QLatin1Char('}') : open;
    for (qsizetype i = start + 1; i < text.size(); ++i) {
        if (text[i] != close)
            continue;
        if (i + 1 < text.size() && text[i + 1] == close) {
            ++i;
            continue;
        }
        return std::max(end, i + 1);
    }
    return end;
}

} // namespace

QString hidePassword(QString text, const QString& password) {
    if (password.size() >= 4)
        text.replace(password, QStringLiteral("****"));
    return text;
}

// Every key is found in the text as given and its value masked on its own,
// so that an unclosed quote or brace before a key cannot carry the masking
// past that key's value.
QString maskSecrets(QString text, const QString& password) {
    // Every log line passes here, the first ones before the login screen
    // paints: the expression is built only for a text that can hold a key.
    if (!text.contains(QLatin1String("pwd"), Qt::CaseInsensitive) &&
        !text.contains(QLatin1String("password"), Qt::CaseInsensitive))
        return hidePassword(text, password);
    static const QRegularExpression key(QStringLiteral(R"(\b(PWD|Password)[ \t]*=[ \t]*)"),
                                        QRegularExpression::CaseInsensitiveOption);
    QList<std::pair<qsizetype, qsizetype>> values;
    for (auto found = key.globalMatch(text); found.hasNext();) {
        const qsizetype start = found.next().capturedEnd();
        const qsizetype end = valueEnd(text, start);
        if (!values.isEmpty() && start <= values.last().second)
            values.last().second = std::max(values.last().second, end);
        else
            values.append({start, end});
    }
    for (auto value = values.crbegin(); value != values.crend(); ++value)
        text.replace(value->first, value->second - value->first, QStringLiteral("****"));
    return hidePassword(text, password);
}

bool isPasswordSetting(const QString& key) {
    return key.contains(QLatin1String("password"), Qt::CaseInsensitive) ||
           key.endsWith(QLatin1String("/pwd"), Qt::CaseInsensitive);
}

} // namespace zentrova
