#pragma once
// A bounded record of what the native side was asked, in order; read by tests and tools.

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace Native {

class NativeJournal {
public:
    static constexpr std::size_t Capacity = 1000;

    void Add(std::string entry) {
        std::lock_guard guard(_mutex);
        if (_entries.size() == Capacity) _entries.pop_front();
        _entries.push_back(std::move(entry));
    }
    std::vector<std::string> Entries() const {
        std::lock_guard guard(_mutex);
        return {_entries.begin(), _entries.end()};
    }
    void Clear() {
        std::lock_guard guard(_mutex);
        _entries.clear();
    }

private:
    mutable std::mutex _mutex;
    std::deque<std::string> _entries;
};

}  // namespace Native
