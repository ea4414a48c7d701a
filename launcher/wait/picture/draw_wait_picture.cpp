// Draws the wait window's picture at build time: the background, the bar and,
// where the window does not draw it, the "Please Wait..." label, in one image
// written as the raw pixels the window shows. The program carries it as a resource; the repository
// holds no binary files.

#include "common/platform/tool_window.h"
#include "launcher/wait/wait_picture.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cstdio>
#include <optional>

namespace {

using zentrova::launcher::kWaitPictureSize;

void drawBackground(QPainter& painter, const QRect& area) {
    QLinearGradient sky(0, 0, 0, area.height());
    sky.setColorAt(0, QColor(0x1c, 0x3f, 0x73));
    sky.setColorAt(1, QColor(0x08, 0x16, 0x2e));
    painter.fillRect(area, sky);
    painter.setPen(QPen(QColor(0x6f, 0x9f, 0xd8), 2));
    painter.drawRect(area.adjusted(1, 1, -2, -2));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf2, 0xa9, 0x00));
    painter.drawEllipse(QPointF(area.width() / 2.0, 42), 18, 18);
    painter.setBrush(QColor(0x1c, 0x3f, 0x73));
    painter.drawEllipse(QPointF(area.width() / 2.0, 42), 9, 9);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void drawBar(QPainter& painter, const QRect& bar) {
    painter.fillRect(bar, QColor(0x08, 0x16, 0x2e));
    painter.setPen(QColor(0x6f, 0x9f, 0xd8));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    for (int x = 3; x + 8 < bar.width() - 2; x += 11)
        painter.fillRect(bar.left() + x, bar.top() + 3, 8, bar.height() - 6,
                         QColor(0x3c, 0xb3, 0x71));
}

void drawLabel(QPainter& painter) {
    using namespace zentrova::launcher;
    QFont font(waitLabelFamily());
    font.setPointSizeF(kWaitLabelPoints);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(kWaitLabelBox, Qt::AlignCenter, waitLabelText());
}

QImage waitPicture() {
    QImage image(kWaitPictureSize, QImage::Format_RGB32);
    QPainter painter(&image);
    drawBackground(painter, image.rect());
    const QSize bar(220, 14);
    drawBar(painter, QRect(QPoint((image.width() - bar.width()) / 2, 104), bar));
    if (!zentrova::platform::toolWindowsDrawLabels())
        drawLabel(painter);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_wait_picture OUTPUT_FILE\n");
        return 2;
    }
    // Fonts need a window system; the offscreen one needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::optional<QGuiApplication> fonts;
    if (!zentrova::platform::toolWindowsDrawLabels())
        fonts.emplace(argc, argv);
    const QImage picture = waitPicture();
    QFile out(QString::fromLocal8Bit(argv[1]));
    const auto* bits = reinterpret_cast<const char*>(picture.constBits());
    const qint64 size = picture.sizeInBytes();
    return out.open(QIODevice::WriteOnly) && out.write(bits, size) == size ? 0 : 1;
}
