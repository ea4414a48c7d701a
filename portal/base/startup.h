#pragma once

#include <QSize>
#include <QString>
#include <exception>
#include <functional>

namespace zentrova::portal {

class PortalContext;

// The start-up steps before any window: the date, the server directory
// lookup, the install folder and the screen size. False when the program
// ended on the way (no directory row, or a server that cannot be reached,
// each told to the user first). The lookup waits on the server, so it runs
// on a worker thread while prepareScreens readies what the first screens
// show (nothing is shown before the lookup has succeeded).
bool prepareStartup(PortalContext& context, const QString& installFolder, QSize screenSize,
                    const std::function<void()>& prepareScreens = {});

// Tells the user about a failed server operation or local file (the text
// names the role and the server, or the file, never a password).
void reportServerFailure(PortalContext& context, const std::exception& error);

// This PC's computer number, from the volume of drive C. The setting
// [Computer] VolumeSerial stands in where no serial can be read, and on
// systems where the volume's id is only a stand-in itself (logged when used).
QString computerNumberOfThisPc(const PortalContext& context);

} // namespace zentrova::portal
