#include "common/core/secret_mask.h"
#include "common/db/connection_string.h"
#include "common/db/odbc_handles.h"

#include <gtest/gtest.h>

using zentrova::db::ConnectionString;
using zentrova::db::ConnectionStringError;
using zentrova::db::DriverSettings;

namespace {

QString odbcFor(const QString& text, const DriverSettings& driver = {}) {
    return ConnectionString::parse(text, QStringLiteral("test")).toOdbc(driver);
}

} // namespace

TEST(ConnectionString, TranslatesToFreeTdsAndSqlite) {
    const struct {
        const char* oledb;
        const char* odbc;
    } cases[] = {
        // the stored form, with a port
        {"Provider=sqloledb;Data Source=10.0.0.5,1500;Initial Catalog=Kestra;User "
         "Id=sa;Password=pw",
         "DRIVER={FreeTDS};SERVER=10.0.0.5,1500;DATABASE=Kestra;UID=sa;PWD={pw};TDS_Version=7.4;"
         "ClientCharset=UTF-8;"},
        // no port: 1433; ODBC-style key names, any case; a trailing ';'
        {"provider=SQLOLEDB.1;SERVER=db.example.com;database=K;uid=u;PWD=p;",
         "DRIVER={FreeTDS};SERVER=db.example.com,1433;DATABASE=K;UID=u;PWD={p};TDS_Version=7.4;"
         "ClientCharset=UTF-8;"},
        // key case and blanks around keys and values
        {"  PROVIDER = SqlNcli11 ;  DATA SOURCE = host , 2000 ; INITIAL CATALOG = d ; USER ID = u "
         "; PASSWORD = p ",
         "DRIVER={FreeTDS};SERVER=host,2000;DATABASE=d;UID=u;PWD={p};TDS_Version=7.4;ClientCharset="
         "UTF-8;"},
        // quoted values with doubled quotes; a password holding ';' and '}': braced with "}"
        // doubled (the
        // ODBC rule, which FreeTDS 1.4+ and Microsoft's drivers read; FreeTDS 1.3 has no way to
        // take it)
        {"Provider=\"MSOLEDBSQL\";Data Source='h';Initial Catalog=\"My \"\"Cat\"\"\";User "
         "Id='o''brien';"
         "Password=\"a;b}c\"",
         "DRIVER={FreeTDS};SERVER=h,1433;DATABASE=My "
         "\"Cat\";UID=o'brien;PWD={a;b}}c};TDS_Version=7.4;"
         "ClientCharset=UTF-8;"},
        {"Provider=sqloledb;Data Source=h;User Id=u;Password='x;y}}z='",
         "DRIVER={FreeTDS};SERVER=h,1433;UID=u;PWD={x;y}}}}z=};TDS_Version=7.4;ClientCharset=UTF-"
         "8;"},
        // a password holding ';' only is braced; one holding '}' but no ';' is written unbraced,
        // which
        // every FreeTDS version reads up to the next ';' unchanged
        {"Provider=sqloledb;Data Source=h;User Id=u;Password=\"pa;ss\"",
         "DRIVER={FreeTDS};SERVER=h,1433;UID=u;PWD={pa;ss};TDS_Version=7.4;ClientCharset=UTF-8;"},
        {"Provider=sqloledb;Data Source=h;User Id=u;Password=p}w{x}",
         "DRIVER={FreeTDS};SERVER=h,1433;UID=u;PWD=p}w{x};TDS_Version=7.4;ClientCharset=UTF-8;"},
        {"Provider=sqloledb;Data Source=h;User Id=u;Password=\"{pw\"",
         "DRIVER={FreeTDS};SERVER=h,1433;UID=u;PWD={{pw};TDS_Version=7.4;ClientCharset=UTF-8;"},
        // a catalog that needs braces; the tcp: prefix; a named instance keeps no port
        {"Provider=sqloledb;Data Source=tcp:h,1444;Initial Catalog='a;b';User Id=u;Password=",
         "DRIVER={FreeTDS};SERVER=h,1444;DATABASE={a;b};UID=u;PWD={};TDS_Version=7.4;ClientCharset="
         "UTF-8;"},
        {"Provider=sqloledb;Data Source=h\\SQLEXPRESS;User Id=u;Password=p",
         "DRIVER={FreeTDS};SERVER=h\\SQLEXPRESS;UID=u;PWD={p};TDS_Version=7.4;ClientCharset=UTF-"
         "8;"},
        // unknown keys are ignored
        {"Provider=sqloledb;Persist Security Info=False;Data Source=h;User Id=u;Password=p",
         "DRIVER={FreeTDS};SERVER=h,1433;UID=u;PWD={p};TDS_Version=7.4;ClientCharset=UTF-8;"},
        // the embedded default
        // the embedded default: never created, a busy wait as long as a
        // statement's limit, and a path beyond ASCII as an escaped address
        {"Provider=SQLite;Data Source=/srv/demo/server.db",
         "DRIVER={SQLite3};Database=/srv/demo/server.db;NoCreat=1;Timeout=30000;"},
        {"provider=sqlite;data source=\"/tmp/with space/학원.db\"",
         "DRIVER={SQLite3};Database=file:///tmp/with%20space/%ED%95%99%EC%9B%90.db?mode=rw;"
         "NoCreat=1;Timeout=30000;"},
        {"Provider=SQLite;Data Source='/srv/a;b.db'",
         "DRIVER={SQLite3};Database=file:///srv/a%3Bb.db?mode=rw;NoCreat=1;Timeout=30000;"},
        // an Access file, through the configured Access driver
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/c/pVersion_2016.mdb",
         "DRIVER={MDBTools};DBQ=/c/pVersion_2016.mdb;"},
        {"provider=microsoft.ace.oledb.12.0;data source='/tmp/with space/목록.mdb'",
         "DRIVER={MDBTools};DBQ=/tmp/with space/목록.mdb;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(odbcFor(QString::fromUtf8(c.oledb)), QString::fromUtf8(c.odbc)) << c.oledb;
}

TEST(ConnectionString, MicrosoftDriverFormWithEncryption) {
    DriverSettings windows;
    windows.sqlServerDriver = QStringLiteral("ODBC Driver 18 for SQL Server");
    windows.encrypt = QStringLiteral("yes");
    windows.trustServerCertificate = QStringLiteral("yes");
    EXPECT_EQ(
        odbcFor(
            QStringLiteral("Provider=sqloledb;Data Source=10.0.0.5;Initial Catalog=K;User Id=sa;"
                           "Password=p}w"),
            windows),
        QStringLiteral(
            "DRIVER={ODBC Driver 18 for SQL Server};SERVER=tcp:10.0.0.5,1433;DATABASE=K;UID=sa;"
            "PWD={p}}w};Encrypt=yes;TrustServerCertificate=yes;"));

    DriverSettings plain;
    plain.sqlServerDriver = QStringLiteral("ODBC Driver 17 for SQL Server");
    EXPECT_EQ(
        odbcFor(QStringLiteral("Provider=sqloledb;Data Source=h,1500;User Id=u;Password=p"), plain),
        QStringLiteral("DRIVER={ODBC Driver 17 for SQL Server};SERVER=tcp:h,1500;UID=u;PWD={p};"));

    // Windows' built-in driver: TCP/IP by its network library, encryption kept
    DriverSettings builtIn;
    builtIn.sqlServerDriver = QStringLiteral("SQL Server");
    builtIn.encrypt = QStringLiteral("yes");
    EXPECT_EQ(odbcFor(QStringLiteral("Provider=sqloledb;Data Source=h,1500;User Id=u;Password=p"),
                      builtIn),
              QStringLiteral(
                  "DRIVER={SQL Server};SERVER=h,1500;Network=DBMSSOCN;UID=u;PWD={p};Encrypt=yes;"));
    EXPECT_EQ(odbcFor(QStringLiteral("Provider=sqloledb;Data Source=h\\inst;User Id=u;Password=p"),
                      builtIn),
              QStringLiteral("DRIVER={SQL Server};SERVER=h\\inst;UID=u;PWD={p};Encrypt=yes;"));

    DriverSettings tds;
    tds.sqlServerDriver = QStringLiteral("FreeTDS");
    tds.tdsVersion = QStringLiteral("7.3");
    tds.encrypt = QStringLiteral("yes"); // not a FreeTDS option here
    EXPECT_EQ(
        odbcFor(QStringLiteral("Provider=sqloledb;Data Source=h;User Id=u;Password=p"), tds),
        QStringLiteral(
            "DRIVER={FreeTDS};SERVER=h,1433;UID=u;PWD={p};TDS_Version=7.3;ClientCharset=UTF-8;"));
}

TEST(ConnectionString, PartsAndDescription) {
    const auto cs = ConnectionString::parse(
        QStringLiteral("Provider=sqloledb;Data Source=10.0.0.5,1500;Initial Catalog=Kestra;User "
                       "Id=sa;Password=pw"),
        QStringLiteral("brev"));
    EXPECT_FALSE(cs.isSqlite());
    EXPECT_EQ(cs.host(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(cs.port(), QStringLiteral("1500"));
    EXPECT_EQ(cs.userId, QStringLiteral("sa"));
    EXPECT_EQ(cs.password, QStringLiteral("pw"));
    EXPECT_TRUE(cs.describe().contains(QStringLiteral("10.0.0.5,1500")));
    EXPECT_TRUE(cs.describe().contains(QStringLiteral("Kestra")));
    EXPECT_FALSE(cs.describe().contains(QStringLiteral("pw")));

    const auto lite = ConnectionString::parse(QStringLiteral("Provider=SQLite;Data Source=/x/y.db"),
                                              QStringLiteral("o"));
    EXPECT_TRUE(lite.isSqlite());
    EXPECT_TRUE(lite.describe().contains(QStringLiteral("/x/y.db")));
}

TEST(ConnectionString, MalformedStringsNameTheOriginNotThePassword) {
    const char* cases[] = {
        "Data Source=h;User Id=u;Password=S3cretPw",                        // no provider
        "Provider=;Data Source=h;User Id=u;Password=S3cretPw",              // empty provider
        "Provider=Jet.OLEDB.4.0;Data Source=h;User Id=u;Password=S3cretPw", // unknown provider
        "Provider=sqloledb;Initial Catalog=d;User Id=u;Password=S3cretPw",  // no data source
        "Provider=SQLite;Password=S3cretPw",                                // no data source
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source='a;b.mdb';Password=S3cretPw", // ';' in path
        "Provider=sqloledb;Data Source=h;User Id=u;Password=\"S3cretPw",    // unbalanced quote
        "Provider=sqloledb;Data Source=h;Password='S3cretPw;User Id=u",     // unbalanced quote
        "Provider=sqloledb;Data Source=h;Password=\"S3cretPw\"x;User Id=u", // text after a quote
        "Provider=sqloledb;Data Source=h;S3cretPw;User Id=u",               // not key=value
        "Provider=S3cretPw;Data Source=h;Password=S3cretPw", // provider equal to the password
    };
    for (const char* text : cases) {
        try {
            ConnectionString::parse(QString::fromUtf8(text),
                                    QStringLiteral("Settings/MainService"));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ConnectionStringError& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(QStringLiteral("Settings/MainService"))) << e.what();
            EXPECT_FALSE(message.contains(QStringLiteral("S3cretPw"))) << e.what();
        }
    }
}

TEST(ConnectionString, MaskHidesPasswordsADriverEchoes) {
    const auto masked = [](const QString& text, const QString& password) {
        return zentrova::maskSecrets(text, password);
    };
    const QString echoed = QStringLiteral(
        "[08001] cannot open DRIVER={FreeTDS};SERVER=h,1433;UID=u;PWD={a;b}}c};TDS_Version=7.4; "
        "(Password=\"a;b}c\", pwd=plain; login a;b}c)");
    const QString out = masked(echoed, QStringLiteral("a;b}c"));
    EXPECT_FALSE(out.contains(QStringLiteral("a;b}c")));
    EXPECT_FALSE(out.contains(QStringLiteral("b}}c")));
    EXPECT_FALSE(out.contains(QStringLiteral("plain")));
    EXPECT_TRUE(out.contains(QStringLiteral("TDS_Version=7.4")));
    EXPECT_TRUE(out.contains(QStringLiteral("PWD=****")));

    // A very short password is hidden after PWD= but not inside words,
    // where the gap would give it away.
    const QString shortOne =
        masked(QStringLiteral("Unexpected EOF; PWD={x};"), QStringLiteral("x"));
    EXPECT_EQ(shortOne, QStringLiteral("Unexpected EOF; PWD=****;"));

    // An unclosed quote before a key does not carry its value past the mask.
    EXPECT_FALSE(masked(QStringLiteral("login failed (Password=\"ab;Password=\"s3cret9\";"), {})
                     .contains(QStringLiteral("s3cret9")));

    // A plain value ends with its line: the lines after it stay readable.
    EXPECT_EQ(
        masked(QStringLiteral("main=Data Source=h;Password=p1\r\nnext line\nPWD=p2\nlast"), {}),
        QStringLiteral("main=Data Source=h;Password=****\r\nnext line\nPWD=****\nlast"));
    // An empty value leaves the next line as it is (a settings store's
    // cleared password above a key the courses read).
    EXPECT_EQ(masked(QStringLiteral("Password=\r\nAcademyType=Corvane\nPWD=\nlast"), {}),
              QStringLiteral("Password=****\r\nAcademyType=Corvane\nPWD=****\nlast"));
}
