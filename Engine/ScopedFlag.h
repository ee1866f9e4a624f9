#pragma once
// A flag raised for the length of a scope and lowered however the scope ends (a return, an
// exception), for the re-entrancy checks of passes and switches.

namespace Engine {

class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : _flag(flag) { _flag = true; }
    ~ScopedFlag() { _flag = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& _flag;
};

}  // namespace Engine
