#include "platform/services/Analytics.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/runtime/Log.h"

namespace Engine {

namespace {

class NoAnalytics final : public AnalyticsService {
public:
    void CustomEvent(const std::string&, const AnalyticsParameters&) override {}
};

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
    for (const auto& [key, value] : p_parameters)
        std::visit([&, k = key](const auto& v) { parameters[k] = v; }, value);
    nlohmann::ordered_json line;
    line["time"] = _now ? _now() : 0;
    line["event"] = p_name;
    line["parameters"] = std::move(parameters);
    const std::string text = line.dump() + "\n";
    // One append per line: a line is whole or missing, never half of two processes' lines.
    std::FILE* file = std::fopen(_path.c_str(), "a");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
        if (!_warned)
            Log::Warning("Analytics: cannot write " + _path + "; events are not kept");
        _warned = true;
    }
    if (file)
        std::fclose(file);
}

} // namespace Engine
