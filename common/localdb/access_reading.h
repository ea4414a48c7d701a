#pragma once

#include <QString>
#include <chrono>

namespace zentrova {
class DeploymentConfig;
}

namespace zentrova::localdb {

// How this program reads Access files: through the Access reader, a program
// of its own that the programs start, so that a damaged file can end the
// reader but never the program. A table the reader does not finish within
// the limit (counted afresh for each table) is taken as damaged.
struct AccessReader {
    QString program; // empty: zentrova_access_reader beside the programs
    std::chrono::milliseconds limit{std::chrono::seconds(5)};
};

// The reader from the [Access] section of a program's deployment settings
// (ReadTimeoutSeconds); what is not given keeps its default.
AccessReader accessReaderFrom(const DeploymentConfig& config);

// Used for every Access file read from now on in this process.
void useAccessReader(const AccessReader& reader);
AccessReader accessReader();

} // namespace zentrova::localdb
