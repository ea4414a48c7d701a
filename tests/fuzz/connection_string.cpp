// A connection string from the settings or the directory database: only the
// setting error is ever thrown; the ODBC string built for every kind of
// driver reads back to exactly the keys and values meant, so no value can
// bring in a key of its own; no description or error shows the password.
#include "common/db/connection_string.h"

#include "fuzz_input.h"

#include <QMap>
#include <QStringList>
#include <algorithm>
#include <optional>

using zentrova::db::ConnectionString;
using zentrova::db::ConnectionStringError;
using zentrova::db::DriverSettings;

namespace {

using Attributes = QMap<QString, QString>;

// How a driver reads "KEY=value;..." back. Standard: a value in braces ends
// at a '}' that is not doubled, and "}}" stands for '}'. FreeTDS 1.3: a value
// in braces ends at the first "};" (or a '}' at the end), taken as it stands.
// Without braces (the SQLite and Access drivers): every value runs to the next ';'.
enum class Braces { Standard, FreeTds13, None };

std::optional<Attributes> readOdbc(const QString& text, Braces braces) {
    Attributes out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            return std::nullopt;
        const QString key = text.mid(i, eq - i).toUpper();
        if (key.isEmpty() || key.contains(QLatin1Char(';')) || out.contains(key))
            return std::nullopt;
        i = eq + 1;
        QString value;
        if (braces != Braces::None && i < text.size() && text[i] == QLatin1Char('{')) {
            ++i;
            if (braces == Braces::FreeTds13) {
                qsizetype end = text.indexOf(QStringLiteral("};"), i);
                if (end < 0) {
                    if (!text.endsWith(QLatin1Char('}')))
                        return std::nullopt;
                    end = text.size() - 1;
                }
                value = text.mid(i, end - i);
                i = end + 1;
            } else {
                for (;;) {
                    if (i >= text.size())
                        return std::nullopt;
                    if (text[i] == QLatin1Char('}')) {
                        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('}')) {
                            value += QLatin1Char('}');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    value += text[i++];
                }
            }
            if (i < text.size() && text[i] != QLatin1Char(';'))
                return std::nullopt;
        } else {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
            const qsizetype end = semi < 0 ? text.size() : semi;
            value = text.mid(i, end - i);
            i = end;
        }
        out.insert(key, value);
        ++i; // the ';'
    }
    return out;
}

struct Driver {
    DriverSettings settings;
    bool freeTds;
};

QList<Driver> drivers() {
    DriverSettings freeTds;
    DriverSettings odbc18;
    odbc18.sqlServerDriver = QStringLiteral("ODBC Driver 18 for SQL Server");
    odbc18.encrypt = QStringLiteral("yes");
    DriverSettings builtIn;
    builtIn.sqlServerDriver = QStringLiteral("SQL Server");
    return {{freeTds, true}, {odbc18, false}, {builtIn, false}};
}

// The keys the ODBC string must hold, with their values, for a SQL Server.
void checkSqlServer(const ConnectionString& cs, const Driver& driver) {
    const QString odbc = cs.toOdbc(driver.settings);
    const std::optional<Attributes> read = readOdbc(odbc, Braces::Standard);
    FUZZ_CHECK(read);
    QStringList keys{QStringLiteral("DRIVER"), QStringLiteral("SERVER"), QStringLiteral("UID"),
                     QStringLiteral("PWD")};
    if (!cs.initialCatalog.isEmpty())
        keys << QStringLiteral("DATABASE");
    if (driver.freeTds)
        keys << QStringLiteral("TDS_VERSION") << QStringLiteral("CLIENTCHARSET");
    else if (driver.settings.sqlServerDriver == QLatin1String("SQL Server"))
        keys << QStringLiteral("NETWORK");
    else
        keys << QStringLiteral("ENCRYPT");
    for (const QString& key : read->keys())
        FUZZ_CHECK(keys.contains(key) || key == QLatin1String("NETWORK"));
    for (const QString& key : keys)
        FUZZ_CHECK(read->contains(key) || key == QLatin1String("NETWORK"));
    FUZZ_CHECK(read->value(QStringLiteral("PWD")) == cs.password);
    FUZZ_CHECK(read->value(QStringLiteral("UID")) == cs.userId);
    FUZZ_CHECK(read->value(QStringLiteral("DATABASE")) == cs.initialCatalog);
    // FreeTDS 1.3 reads the same, unless a value holds '}' and also ';' or
    // a '{' at its start: no form reads the same in 1.3 and later.
    const auto unreadableBy13 = [](const QString& value) {
        return value.contains(QLatin1Char('}')) &&
               (value.contains(QLatin1Char(';')) || value.startsWith(QLatin1Char('{')));
    };
    if (driver.freeTds && !unreadableBy13(cs.password) && !unreadableBy13(cs.userId) &&
        !unreadableBy13(cs.initialCatalog) && !unreadableBy13(cs.dataSource)) {
        const std::optional<Attributes> old = readOdbc(odbc, Braces::FreeTds13);
        FUZZ_CHECK(old && *old == *read);
    }
}

// The driver manager takes the braced driver name; the driver reads the
// rest without braces.
void checkFile(const ConnectionString& cs) {
    const DriverSettings settings;
    const QString driver = QStringLiteral("DRIVER={%1};")
                               .arg(cs.isAccess() ? settings.accessDriver : settings.sqliteDriver);
    const QString odbc = cs.toOdbc(settings);
    FUZZ_CHECK(odbc.startsWith(driver));
    const std::optional<Attributes> read = readOdbc(odbc.mid(driver.size()), Braces::None);
    FUZZ_CHECK(read);
    QStringList keys = cs.isAccess()
                           ? QStringList{QStringLiteral("DBQ")}
                           : QStringList{QStringLiteral("DATABASE"), QStringLiteral("NOCREAT"),
                                         QStringLiteral("TIMEOUT")};
    keys.sort();
    FUZZ_CHECK(read->keys() == keys);
    if (cs.isAccess())
        FUZZ_CHECK(read->value(QStringLiteral("DBQ")) == cs.dataSource);
}

// The password is shown nowhere; it must have a digit, so that it cannot be
// a word of the message itself, and not be part of the rest of the text.
bool hides(const QString& shown, const QString& password, const QString& rest) {
    const bool telling =
        password.size() >= 4 &&
        std::any_of(password.begin(), password.end(), [](QChar c) { return c.isDigit(); }) &&
        !rest.contains(password);
    return !telling || !shown.contains(password);
}

QString quoted(QString value) {
    return QLatin1Char('"') + value.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> parts = zentrova::fuzz::fields(data, size, 2);
    const QString text = QString::fromUtf8(parts[1]);
    const QString password = QString::fromUtf8(parts[0]);
    // The text as the settings hold it, and with a password of our own before it.
    for (const QString& candidate :
         {text, QStringLiteral("Password=") + quoted(password) + QLatin1Char(';') + text}) {
        try {
            const ConnectionString cs =
                ConnectionString::parse(candidate, QStringLiteral("Fuzz/Key"));
            FUZZ_CHECK(hides(cs.describe(), cs.password,
                             cs.provider + cs.dataSource + cs.initialCatalog + cs.userId));
            if (cs.isSqlite() || cs.isAccess())
                checkFile(cs);
            else
                for (const Driver& driver : drivers())
                    checkSqlServer(cs, driver);
        } catch (const ConnectionStringError& error) {
            FUZZ_CHECK(hides(error.detail(), password, text));
        }
    }
    return 0;
}
