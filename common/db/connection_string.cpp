#include "common/db/connection_string.h"

#include "common/db/driver_choice.h"

#include <QDir>
#include <QUrl>
#include <algorithm>

namespace zentrova::db {

namespace {

enum class Key { Provider, DataSource, InitialCatalog, UserId, Password, Other };

// OLE DB keys and the ODBC/ADO.NET spellings found in hand-written strings.
Key keyOf(const QString& rawKey) {
    const QString key = rawKey.simplified().toLower();
    if (key == u"provider")
        return Key::Provider;
    if (key == u"data source" || key == u"server" || key == u"address" || key == u"addr" ||
        key == u"network address")
        return Key::DataSource;
    if (key == u"initial catalog" || key == u"database")
        return Key::InitialCatalog;
    if (key == u"user id" || key == u"uid" || key == u"user")
        return Key::UserId;
    if (key == u"password" || key == u"pwd")
        return Key::Password;
    return Key::Other;
}

// sqloledb, sqlncli[N], msoledbsql[N], each with an optional ".N".
bool isSqlServerProvider(const QString& provider) {
    const QString name = provider.trimmed().toLower();
    for (const QStringView base : {u"sqloledb", u"sqlncli", u"msoledbsql"}) {
        if (!name.startsWith(base))
            continue;
        QStringView rest = QStringView(name).mid(base.size());
        if (base != u"sqloledb")
            rest = rest.mid(leadingDigits(rest));
        return isDottedNumberSuffix(rest, 1);
    }
    return false;
}

bool isSqliteProvider(const QString& provider) {
    const QString name = provider.trimmed().toLower();
    return name == u"sqlite" || name == u"sqlite3";
}

// Microsoft.Jet.OLEDB or Microsoft.ACE.OLEDB, with an optional ".N" or ".N.N".
bool isAccessProvider(const QString& provider) {
    const QString name = provider.trimmed().toLower();
    for (const QStringView base : {u"microsoft.jet.oledb", u"microsoft.ace.oledb"})
        if (name.startsWith(base))
            return isDottedNumberSuffix(QStringView(name).mid(base.size()), 2);
    return false;
}

// Providers whose data source is a file path.
bool isFileProvider(const QString& provider) {
    return isSqliteProvider(provider) || isAccessProvider(provider);
}

[[noreturn]] void fail(const QString& origin, const QString& reason) {
    const QString who = origin.isEmpty() ? QStringLiteral("a connection") : origin;
    throw ConnectionStringError(QStringLiteral("The connection string of %1 %2.").arg(who, reason));
}

// How a driver reads a value in braces.
//  - Standard (Microsoft's drivers, the ODBC rules, FreeTDS 1.4 and later):
//    "{...}" with every "}" inside doubled.
//  - FreeTDS 1.3 (Debian 12): a braced value ends at the first "};" and "}}"
//    is NOT turned back into "}". Every FreeTDS reads an unbraced value up to
//    the next ";" as it stands, so a value holding "}" but no ";" is written
//    unbraced; only one holding both "}" and ";" must use the standard form,
//    which FreeTDS 1.3 cannot read.
// The SQLite ODBC driver reads no braces at all (see toOdbc).
enum class Braces { Standard, FreeTds };

QString doubledBraces(const QString& value) {
    return QLatin1Char('{') + QString(value).replace(QLatin1Char('}'), QStringLiteral("}}")) +
           QLatin1Char('}');
}

QString odbcValue(const QString& value, Braces style, bool alwaysBraced = false) {
    const bool hasClose = value.contains(QLatin1Char('}'));
    const bool hasSemicolon = value.contains(QLatin1Char(';'));
    const bool opensBrace = value.startsWith(QLatin1Char('{'));
    if (style == Braces::FreeTds) {
        if (!hasClose)
            return alwaysBraced || hasSemicolon || opensBrace
                       ? QLatin1Char('{') + value + QLatin1Char('}')
                       : value;
        if (!hasSemicolon && !opensBrace)
            return value;
        return doubledBraces(value);
    }
    const bool needsBraces =
        alwaysBraced || hasClose || hasSemicolon || value.contains(QLatin1Char('{')) ||
        (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    return needsBraces ? doubledBraces(value) : value;
}

// "KEY=value;" -- a braced value is always followed by ';', which FreeTDS
// needs to find its end.
QString attribute(const QString& key, const QString& value, Braces style,
                  bool alwaysBraced = false) {
    return key + QLatin1Char('=') + odbcValue(value, style, alwaysBraced) + QLatin1Char(';');
}

// "ODBC Driver N for SQL Server", "SQL Server Native Client 11.0" or "SQL Server".
bool isMicrosoftDriver(const QString& driverName) {
    constexpr QStringView kNativeClient = u"SQL Server Native Client ";
    const QStringView name = QStringView(driverName).trimmed();
    if (microsoftDriverVersion(name) >= 0 || name.compare(u"SQL Server", Qt::CaseInsensitive) == 0)
        return true;
    if (!name.startsWith(kNativeClient, Qt::CaseInsensitive) || name.size() == kNativeClient.size())
        return false;
    const QStringView version = name.mid(kNativeClient.size());
    return std::all_of(version.begin(), version.end(),
                       [](QChar c) { return c == u'.' || (c.isDigit() && c.unicode() < 128); });
}

// Windows' built-in driver predates the "tcp:" prefix; it is told the
// protocol by its network library's name instead.
bool isBuiltInWindowsDriver(const QString& driverName) {
    return driverName.trimmed().compare(QLatin1String("SQL Server"), Qt::CaseInsensitive) == 0;
}

QString strippedDataSource(const QString& dataSource) {
    QString ds = dataSource.trimmed();
    if (ds.startsWith(QStringLiteral("tcp:"), Qt::CaseInsensitive))
        ds = ds.mid(4).trimmed();
    return ds;
}

// The SQLite ODBC driver takes "Database=" up to the next ';' as it stands
// (braces would become part of the path), through an 8-bit string that
// keeps one byte of each character. A path that cannot pass that way goes as
// an SQLite "file:" address with every other byte escaped, opened read-write
// without creating it.
QString sqlitePath(const QString& dataSource) {
    const bool plain = std::all_of(dataSource.begin(), dataSource.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f && c != QLatin1Char(';');
    });
    if (plain)
        return dataSource;
    const QString path = QDir::fromNativeSeparators(dataSource);
    const QString escaped = QString::fromLatin1(QUrl::toPercentEncoding(path, "/:"));
    const bool drive = path.size() > 1 && path[1] == QLatin1Char(':');
    const QString root = path.startsWith(QLatin1Char('/')) ? QStringLiteral("//")
                         : drive                           ? QStringLiteral("///")
                                                           : QString();
    return QStringLiteral("file:") + root + escaped + QStringLiteral("?mode=rw");
}

} // namespace

namespace {

// Reads "key=value" parts up to unquoted ';' from a connection string.
class PartReader {
public:
    PartReader(const QString& text, const QString& origin) : text_(text), origin_(origin) {}

    // False at the end of the text.
    bool next(QString& rawKey, QString& value) {
        skipSeparators();
        if (i_ >= text_.size())
            return false;
        rawKey = readKey();
        value = atQuote() ? readQuotedValue(rawKey) : readPlainValue();
        return true;
    }

private:
    void skipSeparators() {
        while (i_ < text_.size() && (text_[i_] == QLatin1Char(';') || text_[i_].isSpace()))
            ++i_;
    }

    QString readKey() {
        const qsizetype eq = text_.indexOf(QLatin1Char('='), i_);
        const qsizetype semi = text_.indexOf(QLatin1Char(';'), i_);
        if (eq < 0 || (semi >= 0 && semi < eq))
            fail(origin_, QStringLiteral("has a part that is not of the form key=value"));
        const QString rawKey = text_.mid(i_, eq - i_).trimmed();
        if (rawKey.isEmpty())
            fail(origin_, QStringLiteral("has a value without a key"));
        i_ = eq + 1;
        while (i_ < text_.size() && text_[i_].isSpace())
            ++i_;
        return rawKey;
    }

    bool atQuote() const {
        return i_ < text_.size() &&
               (text_[i_] == QLatin1Char('"') || text_[i_] == QLatin1Char('\''));
    }

    // A value in double or single quotes; a doubled quote stands for itself.
    QString readQuotedValue(const QString& rawKey) {
        const qsizetype n = text_.size();
        const QChar quote = text_[i_++];
        QString value;
        bool closed = false;
        while (i_ < n && !closed) {
            if (text_[i_] != quote) {
                value += text_[i_++];
            } else if (i_ + 1 < n && text_[i_ + 1] == quote) {
                value += quote;
                i_ += 2;
            } else {
                ++i_;
                closed = true;
            }
        }
        if (!closed)
            fail(origin_, QStringLiteral("has an unbalanced quote in the value of \"%1\"")
                              .arg(rawKey.simplified()));
        while (i_ < n && text_[i_].isSpace())
            ++i_;
        if (i_ < n && text_[i_] != QLatin1Char(';'))
            fail(origin_, QStringLiteral("has text after the quoted value of \"%1\"")
                              .arg(rawKey.simplified()));
        return value;
    }

    QString readPlainValue() {
        const qsizetype semi = text_.indexOf(QLatin1Char(';'), i_);
        const qsizetype end = semi < 0 ? text_.size() : semi;
        const QString value = text_.mid(i_, end - i_).trimmed();
        i_ = end;
        return value;
    }

    const QString& text_;
    const QString& origin_;
    qsizetype i_ = 0;
};

void assign(ConnectionString& result, Key key, const QString& value, bool& haveProvider) {
    switch (key) {
    case Key::Provider:
        result.provider = value;
        haveProvider = true;
        break;
    case Key::DataSource:
        result.dataSource = value;
        break;
    case Key::InitialCatalog:
        result.initialCatalog = value;
        break;
    case Key::UserId:
        result.userId = value;
        break;
    case Key::Password:
        result.password = value;
        break;
    case Key::Other:
        break;
    }
}

void checkComplete(const ConnectionString& result, bool haveProvider, const QString& origin) {
    if (!haveProvider || result.provider.isEmpty())
        fail(origin, QStringLiteral("names no provider"));
    if (!isSqlServerProvider(result.provider) && !isFileProvider(result.provider)) {
        // The provider's name is shown unless it could be the password.
        const bool safe = result.password.isEmpty() || !result.provider.contains(result.password);
        fail(origin, safe ? QStringLiteral("names an unknown provider \"%1\"").arg(result.provider)
                          : QStringLiteral("names an unknown provider"));
    }
    if (result.dataSource.isEmpty())
        fail(origin, QStringLiteral("names no data source"));
    // The Access driver reads the path up to the next ';' as it stands.
    if (isAccessProvider(result.provider) && result.dataSource.contains(QLatin1Char(';')))
        fail(origin, QStringLiteral("names a file whose path holds ';', which the ODBC driver "
                                    "cannot open"));
}

} // namespace

ConnectionString ConnectionString::parse(const QString& text, const QString& origin) {
    ConnectionString result;
    bool haveProvider = false;
    PartReader parts(text, origin);
    QString rawKey, value;
    while (parts.next(rawKey, value))
        assign(result, keyOf(rawKey), value, haveProvider);
    checkComplete(result, haveProvider, origin);
    return result;
}

bool ConnectionString::isSqlite() const {
    return isSqliteProvider(provider);
}

bool ConnectionString::isAccess() const {
    return isAccessProvider(provider);
}

QString ConnectionString::host() const {
    const QString ds = strippedDataSource(dataSource);
    const qsizetype comma = ds.indexOf(QLatin1Char(','));
    QString h = (comma < 0 ? ds : ds.left(comma)).trimmed();
    if (!isFileProvider(provider) && (h == u"." || h.compare(u"(local)", Qt::CaseInsensitive) == 0))
        h = QStringLiteral("localhost");
    return h;
}

QString ConnectionString::port() const {
    const QString ds = strippedDataSource(dataSource);
    const qsizetype comma = ds.indexOf(QLatin1Char(','));
    return comma < 0 ? QString() : ds.mid(comma + 1).trimmed();
}

QString ConnectionString::describe() const {
    if (isSqlite())
        return QStringLiteral("SQLite file %1").arg(dataSource);
    if (isAccess())
        return QStringLiteral("Access file %1").arg(dataSource);
    QString text = QStringLiteral("%1 server %2").arg(provider, dataSource);
    if (!initialCatalog.isEmpty())
        text += QStringLiteral(", database %1").arg(initialCatalog);
    return text;
}

QString ConnectionString::toOdbc(const DriverSettings& driver) const {
    if (isAccess())
        return QStringLiteral("DRIVER=%1;DBQ=%2;")
            .arg(doubledBraces(driver.accessDriver), dataSource);
    const QString driverName =
        QStringLiteral("DRIVER=%1;")
            .arg(doubledBraces(isSqlite() ? driver.sqliteDriver : driver.sqlServerDriver));
    if (isSqlite()) {
        QString out =
            driverName + QStringLiteral("Database=%1;NoCreat=1;").arg(sqlitePath(dataSource));
        if (driver.queryTimeoutSeconds > 0)
            out += QStringLiteral("Timeout=%1;").arg(qint64(driver.queryTimeoutSeconds) * 1000);
        return out;
    }

    // A named instance ("host\instance") without a port is found by the
    // server's browser service; otherwise the port defaults to 1433.
    const QString h = host();
    QString p = port();
    const bool namedInstance = h.contains(QLatin1Char('\\'));
    if (p.isEmpty() && !namedInstance)
        p = QStringLiteral("1433");
    const QString address = p.isEmpty() ? h : h + QLatin1Char(',') + p;

    QString out = driverName;
    if (isMicrosoftDriver(driver.sqlServerDriver)) {
        const auto st = Braces::Standard;
        if (isBuiltInWindowsDriver(driver.sqlServerDriver)) {
            out += attribute(QStringLiteral("SERVER"), address, st);
            if (!p.isEmpty())
                out += QStringLiteral("Network=DBMSSOCN;");
        } else {
            out += attribute(QStringLiteral("SERVER"),
                             p.isEmpty() ? address : QStringLiteral("tcp:") + address, st);
        }
        if (!initialCatalog.isEmpty())
            out += attribute(QStringLiteral("DATABASE"), initialCatalog, st);
        out += attribute(QStringLiteral("UID"), userId, st);
        out += attribute(QStringLiteral("PWD"), password, st, true);
        if (!driver.encrypt.isEmpty())
            out += attribute(QStringLiteral("Encrypt"), driver.encrypt, st);
        if (!driver.trustServerCertificate.isEmpty())
            out += attribute(QStringLiteral("TrustServerCertificate"),
                             driver.trustServerCertificate, st);
        return out;
    }

    const auto tds = Braces::FreeTds;
    out += attribute(QStringLiteral("SERVER"), address, tds);
    if (!initialCatalog.isEmpty())
        out += attribute(QStringLiteral("DATABASE"), initialCatalog, tds);
    out += attribute(QStringLiteral("UID"), userId, tds);
    out += attribute(QStringLiteral("PWD"), password, tds, true);
    if (!driver.tdsVersion.isEmpty())
        out += attribute(QStringLiteral("TDS_Version"), driver.tdsVersion, tds);
    out += QStringLiteral("ClientCharset=UTF-8;");
    return out;
}

} // namespace zentrova::db
