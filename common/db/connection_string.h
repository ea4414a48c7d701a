#pragma once

#include "common/core/failure.h"

#include <QMap>
#include <QString>
#include <stdexcept>

namespace zentrova::db {

// A connection string that cannot be used; the text names the setting or
// role it came from and never its password.
class ConnectionStringError : public Error {
public:
    explicit ConnectionStringError(const QString& detail) : Error(FailureKind::Settings, detail) {}
};

// How this installation reaches a server through ODBC: which driver stands
// for SQL Server and for the embedded SQLite default, and the driver options
// taken from the deployment settings.
struct DriverSettings {
    QString sqlServerDriver = QStringLiteral("FreeTDS");
    QString sqliteDriver = QStringLiteral("SQLite3");
    // The Access (Jet) driver: a registered name or the driver library's path.
    QString accessDriver = QStringLiteral("MDBTools");
    QString tdsVersion = QStringLiteral("7.4"); // FreeTDS only
    QString encrypt;                            // Microsoft's driver only: "yes", "no", "strict"
    QString trustServerCertificate;             // Microsoft's driver only
    // Seconds a login may take before it fails (SQL_ATTR_LOGIN_TIMEOUT), so
    // that an unreachable server fails in bounded time; 0 = the driver's own.
    int loginTimeoutSeconds = 15;
    // Seconds a statement may take, waiting on a lock included
    // (SQL_ATTR_QUERY_TIMEOUT, and SQLite's busy wait); 0 = no limit.
    int queryTimeoutSeconds = 30;
    // A physical connection kept for reuse is dropped once it has been idle
    // this long (a router may silently drop an idle TCP connection).
    int idleKeepSeconds = 120;
};

// An OLE DB style connection string as the directory database and the
// deployment settings hold it:
//   Provider=sqloledb;Data Source=host[,port];Initial Catalog=db;User Id=u;Password=p
//   Provider=SQLite;Data Source=<file>
//   Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<file>  (or Microsoft.ACE.OLEDB.N)
// Keys match without regard to letter case (Data Source/Server, Initial
// Catalog/Database, User Id/UID, Password/PWD); a value may be quoted with
// double or single quotes (a doubled quote stands for itself); other keys are
// ignored. Providers: sqloledb[.N], SQLNCLI*, MSOLEDBSQL* (SQL Server),
// SQLite and the Access providers Microsoft.Jet.OLEDB.N / Microsoft.ACE.OLEDB.N.
struct ConnectionString {
    QString provider;
    QString dataSource;
    QString initialCatalog;
    QString userId;
    QString password;

    // Throws ConnectionStringError naming `origin` (a setting or role name).
    static ConnectionString parse(const QString& text, const QString& origin);

    bool isSqlite() const;
    bool isAccess() const;
    QString host() const; // data source before a comma
    QString port() const; // data source after a comma, or empty
    // Provider, server and database, never the password: for messages and logs.
    QString describe() const;
    // The ODBC string for the configured driver:
    //  - FreeTDS (any driver name but Microsoft's):
    //    DRIVER={FreeTDS};SERVER=host,port;DATABASE=db;UID=u;PWD={p};TDS_Version=7.4;ClientCharset=UTF-8;
    //    (port 1433 when none is given; "host\instance" keeps no port). A
    //    braced value is always followed by ';'. FreeTDS 1.3 (Debian 12) ends
    //    a braced value at the first "};" and does not read "}}" as "}", so a
    //    value holding '}' but no ';' is written unbraced (every FreeTDS reads
    //    it unchanged); one holding both, or a '}' and a '{' at its start,
    //    uses the ODBC "}}" form, which only FreeTDS 1.4 and later read.
    //  - "ODBC Driver NN for SQL Server" / "SQL Server Native Client NN":
    //    SERVER=tcp:host,port, PWD braced with '}' doubled, plus Encrypt and
    //    TrustServerCertificate when set. Windows' built-in "SQL Server":
    //    the same with SERVER=host,port;Network=DBMSSOCN (TCP/IP).
    //  - SQLite: DRIVER={SQLite3};Database=<file>;NoCreat=1;Timeout=<ms>; --
    //    the SQLite ODBC driver reads no braces and cuts every character of
    //    the (8-bit) string it receives to one byte, so a path of plain ASCII
    //    is written as it stands and any other as a percent-escaped
    //    "file:" address, which SQLite decodes itself. A missing file is
    //    never created: it is a server that cannot be reached.
    //  - Access: DRIVER={<accessDriver>};DBQ=<file>; -- the MDBTools driver
    //    reads no braces, so parse() refuses a path holding ';'.
    QString toOdbc(const DriverSettings& driver) const;
};

} // namespace zentrova::db
