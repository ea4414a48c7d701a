#include "common/core/lasting_worker.h"

#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace zentrova;

TEST(LastingWorker, AnswersInOrderAndHandsBackFailures) {
    std::vector<std::future<int>> answers;
    for (int i = 0; i < 20; ++i)
        answers.push_back(askLastingWorker([i] { return i * i; }));
    auto failing = askLastingWorker([]() -> int { throw std::runtime_error("no server"); });
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(answers[static_cast<size_t>(i)].get(), i * i);
    EXPECT_THROW(failing.get(), std::runtime_error);
}

// Work that matches regular expressions leaves per-thread state in Qt; under
// the Windows runtime a thread that ends with such state may crash, so all
// work shares one thread that is not the caller's and never ends.
TEST(LastingWorker, AllWorkSharesOneThreadThatIsNotTheCallers) {
    std::vector<std::future<std::thread::id>> threads;
    for (int i = 0; i < 50; ++i)
        threads.push_back(askLastingWorker([i] {
            static const QRegularExpression digits(QStringLiteral("\\d+"));
            EXPECT_TRUE(digits.match(QString::number(i)).hasMatch());
            return std::this_thread::get_id();
        }));
    const std::thread::id first = threads.front().get();
    EXPECT_NE(first, std::this_thread::get_id());
    for (size_t i = 1; i < threads.size(); ++i)
        EXPECT_EQ(threads[i].get(), first);
}
