// The yardstick for the portal's start-up: a bare Qt Widgets program that
// shows one 1000 x 700 dialog and says so once it has painted.
#include "first_paint.h"

#include <QApplication>
#include <QDialog>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setFixedSize(1000, 700);
    FirstPaint firstPaint;
    dialog.installEventFilter(&firstPaint);
    dialog.show();
    return app.exec();
}
