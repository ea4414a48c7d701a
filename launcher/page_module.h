#pragma once

#include <QString>

class QCoreApplication;

namespace zentrova {
class MessageBoxes;
}

namespace zentrova::launcher::gate {
struct LauncherSettings;
}

// The launcher's pages (pages/): the download window on Qt Widgets and the
// browser, in a module the launcher loads the first time a page must be
// shown. A launcher that finds the portal current never loads them.
namespace zentrova::launcher::page_module {

inline constexpr char baseName[] = "zentrova_launcher_pages";

// Makes the Widgets application that windows need. There is one application
// at a time: the caller has ended its Core one first.
inline constexpr char widgetsSymbol[] = "zentrova_launcher_widgets";
using Widgets = QCoreApplication* (*)(int& argc, char** argv);

// Shows the download window at the address and returns once it is closed.
inline constexpr char showSymbol[] = "zentrova_launcher_show_page";
using Show = void (*)(const QString& address, const gate::LauncherSettings& settings,
                      MessageBoxes& messages);

} // namespace zentrova::launcher::page_module
