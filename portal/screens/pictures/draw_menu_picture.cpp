// Draws the program menu's prep-school picture at build time. The menu keeps
// it with the program rather than in the installation; the repository holds
// no binary files.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cstdio>

namespace {

QImage prepPicture() {
    QImage image(260, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 200);
    fill.setColorAt(0, QColor(0xb0, 0x78, 0x2a));
    fill.setColorAt(1, QColor(0x7a, 0x4c, 0x14));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(0x5c, 0x39, 0x0f), 2));
    painter.drawRoundedRect(QRectF(2, 2, 256, 196), 10, 10);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPixelSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Ardenly Prep"));
    return image;
}

} // namespace

int main(int argc, char** argv) {
    // Text needs a font database, which only a GUI application provides.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_menu_picture OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(QStringLiteral("."));
    return prepPicture().save(folder.filePath(QStringLiteral("prep.png"))) ? 0 : 1;
}
