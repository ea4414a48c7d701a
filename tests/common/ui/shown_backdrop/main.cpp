// The portal's start as a user meets it, for the tests that read it back
// from a real X server: the backdrop, then a modal screen laid over it. A
// close request to the screen ends it as an exit button would; the program
// then ends with 0 when the backdrop is still shown.
#include "common/ui/backdrop.h"
#include "common/ui/screen.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QSize screenSize = QGuiApplication::primaryScreen()->size();
    zentrova::ui::Backdrop backdrop(screenSize.width(), screenSize.height());
    backdrop.show();
    QCoreApplication::processEvents();

    zentrova::ui::Screen screen(QSize(200, 100));
    screen.setScreenName(QStringLiteral("Login"));
    screen.setCloseAction([&screen] { screen.accept(); });
    screen.show();
    screen.exec();
    return backdrop.isVisible() ? 0 : 1;
}
