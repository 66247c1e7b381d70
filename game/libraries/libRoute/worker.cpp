/*
 * Runs jobs one at a time on a thread started by the first of them. working_, guarded by the
 * mutex, is true from the hand-over until the job has been run and destroyed, and both sides wait
 * on the same condition variable.
 */
#include "libraries/libRoute/worker.h"

#include <utility>

namespace route {

Worker::~Worker() {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !working_; });
        quit_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Worker::run(std::function<void()> job) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !working_; });
        job_ = std::move(job);
        working_ = true;
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    changed_.notify_all();
}

void Worker::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !working_; });
}

void Worker::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return working_ || quit_; });
        if (!working_) return; // asked to end with nothing in hand
        auto job = std::move(job_);
        job_ = nullptr;
        // The job runs unlocked, but working_ stays true, so a job that calls run() or wait() on
        // its own worker would wait for itself for ever.
        lock.unlock();
        job();
        job = nullptr; // what it holds goes before its owner hears it is done
        lock.lock();
        working_ = false;
        changed_.notify_all();
    }
}

} // namespace route
