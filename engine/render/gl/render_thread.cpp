#include "engine/render/gl/render_thread.h"

#include <ctime>

namespace engine::gl {
namespace {

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

RenderThread::RenderThread(Device& device) : device_(device) {
    device_.release();
    thread_ = std::thread([this] { loop(); });
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return ready_; });
    if (!started_) {
        lock.unlock();
        thread_.join();
        device_.acquire();
    }
}

RenderThread::~RenderThread() {
    if (!started_) return;
    {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return !pending_; });
        quit_ = true;
    }
    cv_.notify_all();
    thread_.join();
    device_.acquire();
}

void RenderThread::run(const Job& job) {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return !pending_; });
    job_ = job;
    pending_ = true;
    lock.unlock();
    cv_.notify_all();
}

void RenderThread::wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return !pending_; });
}

double RenderThread::lastJobMs() {
    std::lock_guard lock(mutex_);
    return lastJobMs_;
}

void RenderThread::loop() {
    bool ok = device_.acquire();
    {
        std::lock_guard lock(mutex_);
        started_ = ok;
        ready_ = true;
    }
    cv_.notify_all();
    if (!ok) return;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return pending_ || quit_; });
            if (quit_ && !pending_) break;
            job = job_;
        }
        double t0 = threadCpuMs();
        if (job.list) device_.play(*job.list, job.w, job.h);
        if (job.read) {
            bool ok = device_.readPixels(job.w, job.h, *job.read);
            if (job.readOk) *job.readOk = ok;
        }
        if (job.show) device_.present(job.swap);
        double spent = threadCpuMs() - t0;
        {
            std::lock_guard lock(mutex_);
            lastJobMs_ = spent;
            pending_ = false;
        }
        cv_.notify_all();
    }
    device_.release();
}

} // namespace engine::gl
