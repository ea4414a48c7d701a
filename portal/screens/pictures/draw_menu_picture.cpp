// Draws at build time the pictures the portal keeps with the program rather
// than in the installation: the program menu's prep-school picture and the
// help menu's support report picture (normal and hover). The repository
// holds no binary files.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cstdio>

namespace {

QFont boldFont(int pixelSize) {
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// A rounded tile in a top-to-bottom gradient, its border a darker shade.
QImage tile(QSize size, QColor top, QColor bottom, QColor border) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.setBrush(fill);
    painter.setPen(QPen(border, 2));
    painter.drawRoundedRect(QRectF(2, 2, size.width() - 4, size.height() - 4), 10, 10);
    return image;
}

QImage prepPicture() {
    QImage image = tile(QSize(260, 200), QColor(0xb0, 0x78, 0x2a), QColor(0x7a, 0x4c, 0x14),
                        QColor(0x5c, 0x39, 0x0f));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.setFont(boldFont(28));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Ardenly Prep"));
    return image;
}

// The support report's tile: its Korean name large, the English below; the
// hover picture is lighter, as the menu's other pictures light up.
QImage supportPicture(bool lit) {
    QImage image = lit ? tile(QSize(120, 90), QColor(0x4f, 0xa8, 0x8c), QColor(0x2a, 0x7a, 0x62),
                              QColor(0xd8, 0xf2, 0xe8))
                       : tile(QSize(120, 90), QColor(0x2f, 0x80, 0x68), QColor(0x17, 0x52, 0x42),
                              QColor(0x0e, 0x38, 0x2c));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.setFont(boldFont(19));
    painter.drawText(QRect(0, 14, 120, 36), Qt::AlignCenter, QStringLiteral("지원 보고서"));
    painter.setFont(boldFont(14));
    painter.drawText(QRect(0, 48, 120, 26), Qt::AlignCenter, QStringLiteral("Support Report"));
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
    const bool saved =
        prepPicture().save(folder.filePath(QStringLiteral("prep.png"))) &&
        supportPicture(false).save(folder.filePath(QStringLiteral("support1.png"))) &&
        supportPicture(true).save(folder.filePath(QStringLiteral("support2.png")));
    return saved ? 0 : 1;
}
