// Must not build: a logic library that finds the Gui folder on its path
// reaching for <QImage>.
#include <QImage>

int layeringProbe() {
    return 0;
}
