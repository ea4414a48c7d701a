#include "common/core/lasting_worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace zentrova {
namespace {

// Lasting threads that take work from one queue. With growing set, a piece of
// work that finds no idle thread gets a new one, so pieces added together
// run together; a thread that finishes its piece waits for the next.
class LastingThreads {
public:
    explicit LastingThreads(bool growing) : growing_(growing) {}

    void add(std::function<void()> work) {
        bool startOne = false;
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
            // Each piece waiting needs an idle thread of its own.
            startOne = threads_ == 0 || (growing_ && queue_.size() > idle_);
            threads_ += startOne ? 1 : 0;
        }
        if (startOne)
            std::thread([this] { serve(); }).detach();
        else
            wake_.notify_one();
    }

private:
    [[noreturn]] void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [this] { return !queue_.empty(); });
            --idle_;
            std::function<void()> work = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            work();
            lock.lock();
        }
    }

    const bool growing_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::size_t threads_ = 0;
    std::size_t idle_ = 0;
};

// Never destroyed: their threads may still wait on them while the program ends.
LastingThreads& worker() {
    static auto* const one = new LastingThreads(false);
    return *one;
}

LastingThreads& pool() {
    static auto* const all = new LastingThreads(true);
    return *all;
}

} // namespace

void runOnLastingWorker(std::function<void()> work) {
    worker().add(std::move(work));
}

void runOnLastingThread(std::function<void()> work) {
    pool().add(std::move(work));
}

} // namespace zentrova
