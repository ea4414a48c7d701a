#pragma once

#include <QEvent>
#include <QObject>
#include <cstdio>
#include <cstdlib>

// Says "shown" and ends the program once the window it watches has painted
// for the first time: the moment the user sees it.
class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            std::puts("shown");
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
};
