#pragma once
// The native side's user-interface thread: a real second thread that runs posted work in
// order, at once or after a delay of real time.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace Native {

class UiThread {
public:
    UiThread();
    ~UiThread();
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;

    bool IsCurrent() const { return std::this_thread::get_id() == _id; }
    // Work runs in the order posted (delayed work when due). False once stopped.
    bool Post(std::function<void()> work) { return PostDelayed(std::move(work), 0.0); }
    bool PostDelayed(std::function<void()> work, double seconds);
    // Blocks until everything posted so far has run, at most `timeoutSeconds`; false on time-out.
    bool WaitIdle(double timeoutSeconds = 2.0);
    // Runs nothing more and joins the thread; queued work is dropped.
    void Stop();

private:
    using Clock = std::chrono::steady_clock;
    void Run();

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::map<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> _work;
    std::uint64_t _sequence = 0;
    bool _busy = false;
    bool _stopping = false;
    std::thread::id _id;
    std::thread _thread;
};

}  // namespace Native
