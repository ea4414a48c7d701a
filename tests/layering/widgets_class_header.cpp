// Must not build: a logic library that finds the Widgets folder on its path
// reaching for <QWidget>.
#include <QWidget>

int layeringProbe() {
    return 0;
}
