// The yardstick for the portal's start-up: a bare Qt Widgets program that
// shows one 1000 x 700 dialog, reporting its first paint as the portal does.
#include "common/ui/first_paint_report.h"

#include <QApplication>
#include <QDialog>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setFixedSize(1000, 700);
    dialog.show();
    zentrova::ui::reportFirstPaint(dialog, QStringLiteral("bare dialog"));
    return app.exec();
}
