#pragma once

#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace zentrova {

// Runs work, one piece after another, on one thread that lasts as long as the
// program. A thread that ends runs the per-thread clean-up of every library it
// used, and with the MinGW runtime of the Windows build that clean-up may read
// storage the runtime has already freed (Qt's regular expressions keep such
// state for each thread): the programs crashed as a worker ended. A thread
// that never ends never runs that clean-up.
void runOnLastingWorker(std::function<void()> work);

// Runs work at once on a lasting thread of a shared pool: an idle one that
// earlier work left, or a new one when every one is busy. Work started
// together runs together, and starting it again takes no more threads than
// the first time took (only those still held by work that never came back).
void runOnLastingThread(std::function<void()> work);

// Either, with the work's answer (or its exception) in a future.
template <class Work>
std::future<std::invoke_result_t<Work>> askLasting(void (*run)(std::function<void()>), Work work) {
    auto task = std::make_shared<std::packaged_task<std::invoke_result_t<Work>()>>(std::move(work));
    auto answer = task->get_future();
    run([task] { (*task)(); });
    return answer;
}

template <class Work> std::future<std::invoke_result_t<Work>> askLastingWorker(Work work) {
    return askLasting(&runOnLastingWorker, std::move(work));
}

template <class Work> std::future<std::invoke_result_t<Work>> askLastingThread(Work work) {
    return askLasting(&runOnLastingThread, std::move(work));
}

} // namespace zentrova
