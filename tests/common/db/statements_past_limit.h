#pragma once

#include "common/db/connection.h"

#include <QThread>
#include <chrono>
#include <gtest/gtest.h>

namespace zentrova::test {

// A statement abandoned at its time limit goes on inside the driver on its
// own thread. A test that abandons one waits, once whatever held it has let
// go, until that thread has closed its connection: the test program must
// not unload the drivers under it as it ends.
inline void waitForStatementsPastTheirLimit() {
    using namespace std::chrono;
    const auto giveUp = steady_clock::now() + seconds(30);
    while (db::stats().statementsPastTheirLimit > 0 && steady_clock::now() < giveUp)
        QThread::msleep(10);
    EXPECT_EQ(db::stats().statementsPastTheirLimit, 0);
}

} // namespace zentrova::test
