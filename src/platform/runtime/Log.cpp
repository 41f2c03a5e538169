/*
 * Sends each message either to the installed hook or to stderr, never to both. One mutex guards
 * the hook, and LogCapture installs a hook for its lifetime and then puts the previous one back.
 */
#include "platform/runtime/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace Engine {

namespace {
std::mutex g_logMutex;
Log::Hook g_hook;
} // namespace

Log::Hook Log::SetHook(Hook p_hook) {
    std::lock_guard lock(g_logMutex);
    Hook previous = std::move(g_hook);
    g_hook = std::move(p_hook);
    return previous;
}

void Log::Write(LogLevel p_level, const std::string& p_text) {
    // The hook is copied under the lock and called after it is released. A hook that logs or calls
    // SetHook would otherwise block on the mutex its own thread holds.
    Hook hook;
    {
        std::lock_guard lock(g_logMutex);
        hook = g_hook;
    }
    if (hook) {
        hook(p_level, p_text);
        return;
    }
    const char* prefix = p_level == LogLevel::Warning ? "warning: "
                         : p_level == LogLevel::Error ? "error: "
                                                      : "";
    std::fprintf(stderr, "%s%s\n", prefix, p_text.c_str());
}

LogCapture::LogCapture() {
    // The hook refers to this object, so nested captures must end in reverse order of creation;
    // each one restores the hook it found.
    _previous = Log::SetHook([this](LogLevel l, const std::string& t) { lines.push_back({l, t}); });
}
LogCapture::~LogCapture() {
    Log::SetHook(std::move(_previous));
}

int LogCapture::Count(LogLevel p_level) const {
    int n = 0;
    for (const auto& l : lines)
        n += l.level == p_level;
    return n;
}
bool LogCapture::Contains(const std::string& p_part) const {
    for (const auto& l : lines)
        if (l.text.find(p_part) != std::string::npos)
            return true;
    return false;
}

} // namespace Engine
