#pragma once
// The developer log: plain messages on stderr; tests can capture them through a hook.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace Engine {

enum class LogLevel { Message, Warning, Error };

namespace Log {
using Hook = std::function<void(LogLevel, const std::string&)>;
// Replaces the sink (nullptr restores stderr). Returns the previous hook.
Hook SetHook(Hook p_hook);
void Write(LogLevel p_level, const std::string& p_text);
inline void Message(const std::string& p_text) {
    Write(LogLevel::Message, p_text);
}
inline void Warning(const std::string& p_text) {
    Write(LogLevel::Warning, p_text);
}
inline void Error(const std::string& p_text) {
    Write(LogLevel::Error, p_text);
}
} // namespace Log

// Captures every log line while alive; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;
    int Count(LogLevel p_level) const;
    bool Contains(const std::string& p_part) const;

private:
    Log::Hook _previous;
};

} // namespace Engine
