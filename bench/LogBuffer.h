#pragma once
// Keeps what the game logs while a benchmark runs and writes it to stderr when it goes, so no
// timed frame waits on the terminal (a run without a renderer warns at every capture).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/runtime/Log.h"

class LogBuffer {
public:
    LogBuffer() {
        _previous =
            Engine::Log::SetHook([this](Engine::LogLevel p_level, const std::string& p_text) {
                const char* prefix = p_level == Engine::LogLevel::Warning ? "warning: "
                                     : p_level == Engine::LogLevel::Error ? "error: "
                                                                          : "";
                _lines.push_back(prefix + p_text);
            });
    }
    ~LogBuffer() {
        Engine::Log::SetHook(_previous);
        // Repeated lines once, with their count.
        for (size_t i = 0; i < _lines.size();) {
            size_t j = i + 1;
            while (j < _lines.size() && _lines[j] == _lines[i])
                ++j;
            if (j - i > 1)
                std::fprintf(stderr, "%s (x%zu)\n", _lines[i].c_str(), j - i);
            else
                std::fprintf(stderr, "%s\n", _lines[i].c_str());
            i = j;
        }
    }
    LogBuffer(const LogBuffer&) = delete;
    LogBuffer& operator=(const LogBuffer&) = delete;

private:
    Engine::Log::Hook _previous;
    std::vector<std::string> _lines;
};
