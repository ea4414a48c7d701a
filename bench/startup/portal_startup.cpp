// The portal as users start it, saying when its login screen is shown.
#include "portal/app/portal_main.h"
#include "portal/startup/portal_context.h"

#include <QDialog>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    zentrova::portal::PortalHooks hooks;
    hooks.onScreenShown = [](zentrova::portal::ScreenId, QDialog&) {
        QTimer::singleShot(0, [] {
            std::puts("shown");
            std::fflush(stdout);
            std::_Exit(0);
        });
    };
    return zentrova::portal::runPortal(argc, argv, hooks);
}
