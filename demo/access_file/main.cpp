#include "common/access_writer/access_writer.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <exception>

using zentrova::access_writer::JetTable;

// Writes an Access (Jet 4) file for the demo, as the course installers and
// the program that fills the FTP lists would:
//   zentrova_demo_access_file OUT.mdb TABLES.json
// where TABLES.json is [{"name": ..., "columns": [[name, "text"|"long"], ...],
// "rows": [[value, ...], ...]}, ...] and a null value is NULL.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: zentrova_demo_access_file OUT.mdb TABLES.json\n");
        return 2;
    }
    QFile tableFile(args[2]);
    if (!tableFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[2]));
        return 1;
    }
    std::vector<JetTable> tables;
    for (const QJsonValue& entry : QJsonDocument::fromJson(tableFile.readAll()).array()) {
        const QJsonObject object = entry.toObject();
        JetTable table{object[QStringLiteral("name")].toString(), {}, {}};
        for (const QJsonValue& column : object[QStringLiteral("columns")].toArray()) {
            const QJsonArray pair = column.toArray();
            table.columns.push_back({pair[0].toString(), pair[1].toString() == u"long"
                                                             ? JetTable::Type::Long
                                                             : JetTable::Type::Text});
        }
        for (const QJsonValue& row : object[QStringLiteral("rows")].toArray()) {
            QVariantList values;
            for (const QJsonValue& value : row.toArray())
                values.push_back(value.isNull() ? QVariant() : value.toVariant());
            table.rows.push_back(values);
        }
        tables.push_back(table);
    }
    try {
        zentrova::access_writer::writeAccessFile(args[1], tables);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
