#include "common/ui/wait_cursor.h"

#include <QApplication>
#include <QCursor>

namespace zentrova::ui {
namespace {

int depth = 0;
// Moves on at every releaseAll, so that guards from before it do nothing.
unsigned currentGeneration = 0;

} // namespace

WaitCursor::WaitCursor() : held_(true), generation_(currentGeneration) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++depth;
}

WaitCursor::~WaitCursor() {
    release();
}

void WaitCursor::release() {
    if (!held_)
        return;
    held_ = false;
    if (generation_ != currentGeneration || depth == 0)
        return;
    --depth;
    QApplication::restoreOverrideCursor();
}

void WaitCursor::releaseAll() {
    while (depth > 0) {
        QApplication::restoreOverrideCursor();
        --depth;
    }
    ++currentGeneration;
}

bool WaitCursor::active() {
    return depth > 0;
}

} // namespace zentrova::ui
