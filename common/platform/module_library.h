#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace zentrova::platform {

// Where a program looks for the modules it loads on first use (browser,
// sound): its own folder, then, in a build with tests, the build's program
// folder, from which the tests run.
QStringList moduleFolders();

struct ModuleSymbols {
    std::vector<QFunctionPointer> symbols; // in the order asked; empty when not loaded
    QString problem;                       // why not, folder by folder
};

// Loads baseName from the first of folders that has it with every symbol.
// A library stays loaded once loaded, so later calls find it at once.
ModuleSymbols loadModule(const QStringList& folders, const QString& baseName,
                         std::initializer_list<const char*> symbols);

} // namespace zentrova::platform
