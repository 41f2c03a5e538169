/*
 * Routes events to one installed service, which drops them until another is installed. The JSON
 * lines service keeps the whole text of its file in memory, appends a line per event and writes
 * everything out again each time.
 */
#include "platform/services/Analytics.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Log.h"

namespace Engine {

namespace {

class NoAnalytics final : public AnalyticsService {
public:
    void CustomEvent(const std::string&, const AnalyticsParameters&) override {}
};

// Built on first use, and Install swaps null for a NoAnalytics, so Get can dereference it without
// a check.
std::unique_ptr<AnalyticsService>& Installed() {
    static std::unique_ptr<AnalyticsService> service = std::make_unique<NoAnalytics>();
    return service;
}

} // namespace

AnalyticsService& AnalyticsService::Get() {
    return *Installed();
}

void AnalyticsService::Install(std::unique_ptr<AnalyticsService> p_service) {
    Installed() = p_service ? std::move(p_service) : std::make_unique<NoAnalytics>();
}

JsonLinesAnalytics::JsonLinesAnalytics(std::string p_path, std::function<std::int64_t()> p_now)
    : _path(std::move(p_path)), _now(std::move(p_now)) {}

void JsonLinesAnalytics::CustomEvent(const std::string& p_name,
                                     const AnalyticsParameters& p_parameters) {
    nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
    // Visiting keeps the type: an int becomes a JSON number, a string becomes JSON text. A
    // repeated key keeps its first place but takes the last value.
    for (const auto& [key, value] : p_parameters)
        std::visit([&, k = key](const auto& v) { parameters[k] = v; }, value);
    nlohmann::ordered_json line;
    line["time"] = _now ? _now() : 0;
    line["event"] = p_name;
    line["parameters"] = std::move(parameters);
    // Earlier sessions' lines are loaded once, before the first write, or that write would erase
    // them. A file that can't be opened counts as empty.
    if (!_read) {
        _read = true;
        std::ifstream in(_path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        _lines = text.str();
        if (!_lines.empty() && _lines.back() != '\n')
            _lines += '\n'; // a line cut short by an older build ends where it stopped
    }
    _lines += line.dump() + "\n";
    std::string reason;
    if (!AtomicFile::Write(_path, _lines, &reason)) {
        if (!_warned)
            Log::Warning("Analytics: cannot write " + _path + " (" + reason +
                         "); the events wait for the next write");
        // Stays set even after a later write succeeds, so each instance warns at most once.
        _warned = true;
    }
}

} // namespace Engine
