#pragma once

#include <QLatin1String>
#include <QString>

namespace zentrova::programs {

// The four programs by the names their executables, INI files and logs
// carry (<name>.ini beside the program, <name>.log in the log folder).
inline constexpr QLatin1String Portal("Zentrova_2022_2");
inline constexpr QLatin1String Launcher("Zentrova_2022");
inline constexpr QLatin1String Download("Fennimo_2016_Down");
inline constexpr QLatin1String Remove("Swepto_2016");

inline constexpr QLatin1String All[] = {Portal, Launcher, Download, Remove};

// The version file the portal's installer writes beside the portal; the
// launcher and the portal's own checks read it.
inline constexpr QLatin1String PortalVersionFile("pVersion_2014.mdb");

// The caption of a screen of the programs: "Zentrova — <name>".
inline QString screenCaption(const QString& name) {
    return QStringLiteral("Zentrova — ") + name;
}

} // namespace zentrova::programs
