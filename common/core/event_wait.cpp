#include "common/core/event_wait.h"

#include <QEventLoop>
#include <QTimer>

namespace zentrova {

void runEventsUntil(const std::function<bool()>& done) {
    if (done())
        return;
    constexpr int kLookEveryMs = 20;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(kLookEveryMs);
    loop.exec();
}

} // namespace zentrova
