#include "common/platform/wave.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace zentrova::platform {
namespace {

// Upper bound for a wait: the length the file would have at CD quality
// (the slowest format the programs ship), plus a margin for device start.
int waitLimitMs(const QString& hostPath) {
    constexpr qint64 kBytesPerSecond = 44100;
    const qint64 ms = QFileInfo(hostPath).size() * 1000 / kBytesPerSecond;
    return static_cast<int>(std::min<qint64>(ms, 10 * 60 * 1000)) + 2000;
}

} // namespace

void playWaveFile(const QString& hostPath, bool wait) {
    if (!QFileInfo(hostPath).isFile())
        return;
    // A sound that plays on after the call outlives it; it deletes itself
    // when it has finished or failed.
    auto* effect = new QSoundEffect;
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        if (!effect->isPlaying())
            effect->deleteLater();
    });
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        if (effect->status() == QSoundEffect::Error)
            effect->deleteLater();
    });
    QTimer::singleShot(waitLimitMs(hostPath), effect, &QObject::deleteLater);

    QEventLoop loop;
    if (wait)
        QObject::connect(effect, &QObject::destroyed, &loop, &QEventLoop::quit);
    effect->setSource(QUrl::fromLocalFile(hostPath));
    effect->play();
    if (wait)
        loop.exec();
}

} // namespace zentrova::platform
