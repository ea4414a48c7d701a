#pragma once

#include <QString>

namespace zentrova {

// 1 when the file exists and is not empty, 0 when it exists and is empty,
// -1 when its length cannot be read (missing, a folder, a missing drive).
// Every caller treats anything but 1 as "not there".
short FileCheck(const QString& hostPath);

} // namespace zentrova
