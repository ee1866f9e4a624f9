/*
 * Checks a link, looks the opener up on PATH and spawns it with the link as its single argument,
 * then leaves a detached thread to wait for the child.
 */
#include "Engine/Desktop.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "Engine/Log.h"

extern char** environ;

namespace Engine {

namespace {

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // Empty entries, as in "/usr/bin::/bin", are skipped and do not stand for the working
        // directory.
        if (dir.empty()) continue;
        std::filesystem::path candidate = std::filesystem::path(dir) / program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

}  // namespace

bool IsOpenableUrl(const std::string& url) {
    bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 || url.rfind("mailto:", 0) == 0;
    if (!scheme || url.size() > 2048) return false;
    // Unsigned, so UTF-8 bytes of 0x80 and up pass; as signed chars they would be negative and
    // count as below 0x21. A space is 0x20 and is refused.
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7F) return false;
    return true;
}

bool OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("not opening a link that is not a web or mail address");
        return false;
    }
    std::string opener = FindOnPath("xdg-open");
    if (opener.empty()) {
        Log::Info("no xdg-open to open " + url);
        return false;
    }
    // argv needs writable char pointers, hence a copy of the const text.
    std::string arg = url;
    char* argv[] = {opener.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, opener.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("could not start xdg-open for " + url);
        return false;
    }
    // Reaped in the background so no zombie is left behind.
    std::thread([pid] {
        int status = 0;
        // Blocks until the opener exits, which is why it runs off the caller's thread.
        waitpid(pid, &status, 0);
    }).detach();
    Log::Info("opened " + url);
    return true;
}

}  // namespace Engine
