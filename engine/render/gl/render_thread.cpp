/*
 * Runs frame jobs on one worker thread that holds the GL context. The owner passes a job through
 * the single slot job_, and loop() copies it out, plays it, reads it back if asked and presents
 * it. The flags under mutex_ mark each stage, and both sides sleep on the same condition variable,
 * so every change is announced with notify_all. The list must stay untouched until it has been
 * played, and the read-back targets until wait() returns.
 */
#include "engine/render/gl/render_thread.h"

#include <ctime>

namespace engine::gl {
namespace {

// Counts only time this thread spends on the CPU, so sleeping in a wait adds nothing; 2 s and
// 500000 ns give 2000.5.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

RenderThread::RenderThread(Device& device) : device_(device) {
    // A context can be current on only one thread, so it is let go before the new thread tries to
    // take it.
    device_.release();
    start_ = [this] { return device_.acquire(); };
    stop_ = [this] { device_.release(); };
    giveBack_ = true;
    thread_ = std::thread([this] { loop(); });
    if (!started()) device_.acquire();
}

RenderThread::RenderThread(Device& device, std::function<bool()> start, std::function<void()> stop)
    : device_(device), start_(std::move(start)), stop_(std::move(stop)) {
    thread_ = std::thread([this] { loop(); });
}

RenderThread::~RenderThread() {
    {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return ready_ && !pending_ && !busy_; });
        quit_ = true;
    }
    cv_.notify_all();
    thread_.join();
    // After a failed start the constructor has already taken the context back.
    if (giveBack_ && started_) device_.acquire();
}

bool RenderThread::started() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return ready_; });
    return started_;
}

void RenderThread::run(const Job& job) {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return ready_ && !pending_ && !playing_; });
    // After a failed start the job is dropped and readOk is left unwritten.
    if (!started_) return;
    job_ = job;
    pending_ = true;
    // The thread plays nothing until it has taken this job, which the lock holds back: the device's
    // layer is free to begin (the thread may be showing the frame before, which leaves it alone).
    if (job.list) device_.prepare(*job.list);
    lock.unlock();
    cv_.notify_all();
}

void RenderThread::wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return ready_ && !pending_ && !busy_; });
}

double RenderThread::lastJobMs() {
    std::lock_guard lock(mutex_);
    return lastJobMs_;
}

void RenderThread::loop() {
    bool ok = start_();
    {
        std::lock_guard lock(mutex_);
        started_ = ok;
        ready_ = true;
    }
    cv_.notify_all();
    if (!ok) {
        // Whatever start left standing is taken down here too, once the owner lets go.
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return quit_; });
        lock.unlock();
        stop_();
        return;
    }
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return pending_ || quit_; });
            // A job still pending at quit is played first.
            if (quit_ && !pending_) break;
            job = job_;
            pending_ = false;
            // Set under the same lock that clears pending_, so no waiter sees the job as finished
            // in between.
            busy_ = playing_ = true;
        }
        double t0 = threadCpuMs();
        if (job.list) device_.play(*job.list, job.w, job.h);
        {
            std::lock_guard lock(mutex_);
            // Frees the list before read-back and present, letting run() hand over the next job
            // while this one is shown.
            playing_ = false;
        }
        cv_.notify_all();
        if (job.read) {
            bool ok = device_.readPixels(job.w, job.h, *job.read);
            if (job.readOk) *job.readOk = ok;
        }
        if (job.show) device_.present(job.swap);
        double spent = threadCpuMs() - t0;
        {
            std::lock_guard lock(mutex_);
            lastJobMs_ = spent;
            busy_ = false;
        }
        cv_.notify_all();
    }
    stop_();
}

} // namespace engine::gl
