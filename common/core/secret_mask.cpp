#include "common/core/secret_mask.h"

#include <QRegularExpression>

namespace zentrova {

QString hidePassword(QString text, const QString& password) {
    if (password.size() >= 4)
        text.replace(password, QStringLiteral("****"));
    return text;
}

QString maskSecrets(QString text, const QString& password) {
    static const QRegularExpression keyValue(
        QStringLiteral(
            R"(\b(PWD|Password)(\s*=\s*)(\{(?:[^}]|\}\})*\}|"(?:[^"]|"")*"|'(?:[^']|'')*'|[^;\r\n]*))"),
        QRegularExpression::CaseInsensitiveOption);
    text.replace(keyValue, QStringLiteral("\\1\\2****"));
    return hidePassword(text, password);
}

bool isPasswordSetting(const QString& key) {
    return key.contains(QLatin1String("password"), Qt::CaseInsensitive) ||
           key.endsWith(QLatin1String("/pwd"), Qt::CaseInsensitive);
}

} // namespace zentrova
