#pragma once

#include <QString>

namespace zentrova::platform {

// Starts what the user downloaded, at the user's click. Windows runs the file
// as Explorer would, so a signed installer shows its elevation prompt; other
// systems open the folder holding it with the desktop's opener, where the
// user starts it. False when nothing could be started.
bool openDownloadedFile(const QString& hostPath);

// Opens the folder holding the file with the desktop's file manager (on
// Windows, Explorer with the file selected), without waiting. False when
// nothing could be started.
bool showInFolder(const QString& hostPath);

} // namespace zentrova::platform
