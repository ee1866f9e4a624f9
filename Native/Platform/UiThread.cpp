/*
 * Runs posted work one item at a time on its own thread, from a map ordered by due time and then
 * by sequence number. Posting wakes the loop, which runs the earliest item once due, with the
 * mutex released so that work may post more. Stop ends the loop and discards what is left.
 */
#include "Native/Platform/UiThread.h"

#include <exception>

#include "Engine/Log.h"

namespace Native {

UiThread::UiThread() {
    // Held until _id is set; Run locks the same mutex first, so no work can call IsCurrent before
    // then.
    std::unique_lock lock(_mutex);
    _thread = std::thread([this] { Run(); });
    _id = _thread.get_id();
}

UiThread::~UiThread() { Stop(); }

bool UiThread::PostDelayed(std::function<void()> work, double seconds) {
    if (!work) return false;
    auto due = Clock::now();
    if (seconds > 0) due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    {
        std::lock_guard guard(_mutex);
        if (_stopping) return false;
        // The sequence number keeps items with equal due times distinct and in posting order.
        _work.emplace(std::make_pair(due, _sequence++), std::move(work));
    }
    _wake.notify_one();
    return true;
}

bool UiThread::WaitIdle(double timeoutSeconds) {
    std::unique_lock lock(_mutex);
    auto limit = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    // Delayed items count as pending, so this waits for them too; a stopped thread also gives
    // true.
    return _idle.wait_for(lock, limit, [this] { return _stopping || (_work.empty() && !_busy); });
}

void UiThread::Stop() {
    decltype(_work) dropped;
    {
        std::lock_guard guard(_mutex);
        if (_stopping && !_thread.joinable()) return;
        _stopping = true;
    }
    _wake.notify_all();
    _idle.notify_all();
    if (_thread.joinable() && !IsCurrent()) _thread.join();
    {
        std::lock_guard guard(_mutex);
        dropped.swap(_work);
    }
    // Dropped here, outside the lock: the work may own things whose release runs code.
}

void UiThread::Run() {
    std::unique_lock lock(_mutex);
    // The constructor publishes the id before this thread may rely on it.
    while (!_stopping) {
        if (_work.empty()) {
            _idle.notify_all();
            _wake.wait(lock, [this] { return _stopping || !_work.empty(); });
            continue;
        }
        auto first = _work.begin();
        if (first->first.first > Clock::now()) {
            // Woken early by a new post, the loop looks again, as that item may be due sooner.
            _wake.wait_until(lock, first->first.first);
            continue;
        }
        auto work = std::move(first->second);
        _work.erase(first);
        _busy = true;
        lock.unlock();
        try {
            work();
        } catch (...) {
            Engine::Log::Exception(std::current_exception());
        }
        // Releases captured objects while unlocked and still marked busy, so their destructors may
        // post, and WaitIdle does not report idle before they finish.
        work = nullptr;
        lock.lock();
        _busy = false;
        if (_work.empty()) _idle.notify_all();
    }
    _idle.notify_all();
}

}  // namespace Native
