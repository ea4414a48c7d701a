#include "common/db/driver_choice.h"

namespace zentrova::db {

qsizetype leadingDigits(QStringView text) {
    qsizetype n = 0;
    while (n < text.size() && text[n].isDigit() && text[n].unicode() < 128)
        ++n;
    return n;
}

bool isDottedNumberSuffix(QStringView text, int parts) {
    for (int part = 0; part < parts && !text.isEmpty(); ++part) {
        if (!text.startsWith(u'.'))
            return false;
        const qsizetype digits = leadingDigits(text.mid(1));
        if (digits == 0)
            return false;
        text = text.mid(1 + digits);
    }
    return text.isEmpty();
}

int microsoftDriverVersion(QStringView name) {
    constexpr QStringView kStart = u"ODBC Driver ";
    constexpr QStringView kEnd = u" for SQL Server";
    name = name.trimmed();
    if (!name.startsWith(kStart, Qt::CaseInsensitive) || !name.endsWith(kEnd, Qt::CaseInsensitive))
        return -1;
    const QStringView number = name.mid(kStart.size(), name.size() - kStart.size() - kEnd.size());
    if (number.isEmpty() || leadingDigits(number) != number.size())
        return -1;
    bool ok = false;
    const int version = number.toInt(&ok);
    return ok ? version : -1;
}

QString chooseSqlServerDriver(const QStringList& registered, const QString& builtIn) {
    QString chosen = builtIn;
    int newest = -1;
    for (const QString& name : registered) {
        const int version = microsoftDriverVersion(name);
        if (version > newest) {
            newest = version;
            chosen = name;
        }
    }
    return chosen;
}

} // namespace zentrova::db
