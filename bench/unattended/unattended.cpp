/*
 * Questions pass through show before the No is returned, so a listener hears them too; without
 * one, the title is dropped.
 */
#include "bench/unattended/unattended.h"

#include <cstdio>

namespace zentrova::unattended {

void Services::show(const QString& text, const QString& title, Icon) {
    if (told)
        told(title, text);
    else
        std::printf("message: %s\n", qPrintable(text));
}

bool Services::askYesNo(const QString& text, const QString& title, Icon icon) {
    show(text, title, icon);
    return false;
}

} // namespace zentrova::unattended
