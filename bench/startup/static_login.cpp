// The floor for the portal's login screen: the smallest Qt Widgets program
// that shows the same window (frameless, 1000 x 700, centred, out of the task
// bar) with the same background and button pictures and the two text boxes,
// read from the portal's install folder, and nothing else: no settings, no
// server, no log, every picture decoded in turn on the one thread.
//   zentrova_bench_static_login <install folder>
#include "common/ui/first_paint_report.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>

namespace {

// The login screen's button pictures and places.
struct Button {
    int x, y;
    const char* picture;
};
constexpr Button kButtons[] = {
    {650, 270, "login1.jpg"}, {880, 20, "m_exit1.jpg"}, {770, 20, "help1.jpg"},
    {60, 560, "first1.jpg"},  {290, 560, "first2.jpg"}, {520, 560, "first3.jpg"},
    {750, 560, "first4.jpg"},
};

class StaticLogin final : public QDialog {
public:
    explicit StaticLogin(const QString& folder)
        : QDialog(nullptr, Qt::Tool | Qt::FramelessWindowHint),
          background_(folder + QStringLiteral("/interface/main.jpg")) {
        setFixedSize(1000, 700);
        for (const Button& button : kButtons) {
            auto* label = new QLabel(this);
            label->setPixmap(
                QPixmap(folder + QStringLiteral("/button/") + QLatin1String(button.picture)));
            label->move(button.x, button.y);
            label->adjustSize();
        }
        addBox(QRect(340, 256, 280, 32))->setText(QStringLiteral("Type ID"));
        addBox(QRect(340, 316, 280, 32))->setEchoMode(QLineEdit::Password);
        move(screen()->geometry().center() - QPoint(width() / 2, height() / 2));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, background_); }

private:
    QLineEdit* addBox(const QRect& place) {
        auto* box = new QLineEdit(this);
        box->setGeometry(place);
        box->setFrame(false);
        box->setAlignment(Qt::AlignCenter);
        QFont font = box->font();
        font.setPixelSize(20);
        box->setFont(font);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Text, QColor(0xC0, 0xC0, 0xC0));
        box->setPalette(palette);
        return box;
    }

    QPixmap background_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    StaticLogin screen(QString::fromLocal8Bit(argv[1]));
    screen.show();
    zentrova::ui::reportFirstPaint(screen, QStringLiteral("static login screen"));
    return app.exec();
}
