#pragma once
// One background thread for work too long for a frame, one job at a time. The caller copies the
// job's inputs on the frame it hands the job over and takes the result on a frame it chose then,
// waiting there if the job is late: what is decided, and on which frame, never depends on how fast
// the machine is.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace route {

class Worker {
  public:
    Worker() = default;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker(); // waits for the job in hand, then ends the thread

    // Hands a job over, once the one before has finished. The thread starts with the first job.
    void run(std::function<void()> job);
    // Returns once the job handed over last has finished (at once when there is none).
    void wait();

  private:
    void loop();
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool working_ = false, quit_ = false;
    std::thread thread_;
};

} // namespace route
