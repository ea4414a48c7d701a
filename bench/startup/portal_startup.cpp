// The portal as users start it, saying when its login screen has painted.
#include "first_paint.h"
#include "portal/app/portal_main.h"
#include "portal/startup/portal_context.h"

#include <QDialog>

int main(int argc, char** argv) {
    static FirstPaint firstPaint;
    zentrova::portal::PortalHooks hooks;
    hooks.onScreenShown = [](zentrova::portal::ScreenId, QDialog& screen) {
        screen.installEventFilter(&firstPaint);
    };
    return zentrova::portal::runPortal(argc, argv, hooks);
}
