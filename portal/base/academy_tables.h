#pragma once

#include <QString>

namespace zentrova::portal {

// The academy's own tables on its table server, named from its number: the
// only table names the portal builds from data.
QString studyRecordTable(qint64 academyNo); // C_<number>
QString monitoringTable(qint64 academyNo);  // CCTV_<number>

// A statement that reads no row of the table and fails when it is missing.
QString tableProbe(const QString& table);

} // namespace zentrova::portal
