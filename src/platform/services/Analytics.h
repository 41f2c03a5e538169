#pragma once
// The analytics service: the game sends named events with a few named parameters, each an integer
// or a text, in the order it gives them. Nothing is retried or queued here. Until the program
// installs one, events go nowhere.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Engine {

using AnalyticsValue = std::variant<int, std::string>;
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void CustomEvent(const std::string& p_name,
                             const AnalyticsParameters& p_parameters) = 0;

    static AnalyticsService& Get();
    // Replaces the service; nullptr puts back the one that sends nothing.
    static void Install(std::unique_ptr<AnalyticsService> p_service);
};

// Analytics on the desktop: one JSON line per event in a file of the data folder
// (analytics.jsonl): {"time": unix seconds, "event": name, "parameters": {...}}. Nothing leaves
// the machine. Each event replaces the file whole with its line added (like every file of the
// data folder), so a full disk never leaves half a line; a line that could not be written is
// kept and goes out with the next one.
class JsonLinesAnalytics final : public AnalyticsService {
public:
    // p_now gives the Unix time of each line (the game's calendar clock).
    JsonLinesAnalytics(std::string p_path, std::function<std::int64_t()> p_now);
    void CustomEvent(const std::string& p_name, const AnalyticsParameters& p_parameters) override;
    const std::string& path() const { return _path; }

    static constexpr const char* FileName = "analytics.jsonl";

private:
    std::string _path;
    std::function<std::int64_t()> _now;
    bool _warned = false;
    bool _read = false; // _lines holds what the file held when the first event came
    std::string _lines;
};

} // namespace Engine
