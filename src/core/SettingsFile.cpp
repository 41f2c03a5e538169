/*
 * Keeps two copies of the settings: the stored one, which is what gets written, and the session's,
 * rebuilt from it with the overrides on top. Load resets the shared state, checks the file key by
 * key, then rebuilds the session's copy and sets the text scale. Overrides must therefore be given
 * after Load, or it drops them. A player's change reaches both copies first and is then saved,
 * applied and published, in that order.
 */
#include "core/SettingsFile.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/NotificationSystem.h"
#include "core/SaveFile.h"
#include "platform/runtime/Log.h"
#include "platform/services/GameServices.h"
#include "platform/ui/Text.h"

namespace Tavvik {

namespace {

using Json = nlohmann::ordered_json;

// The path stays empty until the first Load, which is how Save knows it has nowhere to write. An
// empty optional means no override, so an override of false differs from none.
struct FileState {
    std::string path;
    Settings stored;
    Json unknown = Json::object(); // keys of a newer game, written back as they came
    std::optional<bool> analytics;
    std::optional<std::string> leaderboard;
};

FileState& State() {
    static FileState state;
    return state;
}

// The keys Load reads itself; any other goes to the unknown ones. A new setting has to be added
// here, in Load and in ToText.
constexpr const char* kKnown[] = {"analytics",     "leaderboard", "displayName",
                                  "reducedMotion", "colourSafe",  "textSize"};

bool Known(const std::string& p_key) {
    for (const char* key : kKnown)
        if (p_key == key)
            return true;
    return false;
}

// Starts again from the stored copy each time, so one override can be replaced without losing the
// other. With analytics stored as true and overridden to false, the session sees false while Save
// still writes true.
void ApplyOverrides() {
    FileState& s = State();
    Settings::Current() = s.stored;
    if (s.analytics)
        Settings::Current().analytics = *s.analytics;
    if (s.leaderboard)
        Settings::Current().leaderboard = *s.leaderboard;
}

} // namespace

Settings& SettingsFile::Stored() {
    return State().stored;
}

const std::string& SettingsFile::Path() {
    return State().path;
}

bool SettingsFile::ValidLeaderboard(const std::string& p_board) {
    return p_board == "local" || Engine::RedisGameServices::Parse(p_board).has_value();
}

bool SettingsFile::ValidTextSize(int p_percent) {
    return p_percent == 100 || p_percent == 125 || p_percent == 150;
}

// Walks the name one UTF-8 character at a time and counts characters, not bytes, so the limit
// never cuts one in half. Spaces at the end go after the cut: 23 letters, a space and more letters
// come out as the 23 letters.
std::string SettingsFile::CleanName(const std::string& p_name) {
    std::string out;
    int characters = 0;
    for (size_t i = 0; i < p_name.size() && characters < MaxNameLength;) {
        const auto lead = static_cast<unsigned char>(p_name[i]);
        // The top bits of the first byte give the length: 0x41 is 1, 0xC3 is 2, 0xE2 is 3, 0xF0 is
        // 4. A continuation byte such as 0x80 gives 0 and is dropped as stray.
        size_t length = lead < 0x80         ? 1
                        : (lead >> 5) == 6  ? 2
                        : (lead >> 4) == 14 ? 3
                        : (lead >> 3) == 30 ? 4
                                            : 0;
        // The length is checked against the end first, so the loop below never reads past a
        // character cut off there.
        bool whole = length > 0 && i + length <= p_name.size();
        for (size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(p_name[i + k]) & 0xC0) == 0x80;
        if (!whole) { // a stray byte of a broken character is dropped
            ++i;
            continue;
        }
        const bool control = length == 1 && (lead < 0x20 || lead == 0x7F);
        // Dropped control characters and leading spaces do not count towards the limit.
        if (!control && !(out.empty() && lead == ' ')) {
            out.append(p_name, i, length);
            ++characters;
        }
        i += length;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string SettingsFile::ToText(const Settings& p_settings) {
    Json json = Json::object();
    json["analytics"] = p_settings.analytics;
    json["leaderboard"] = p_settings.leaderboard;
    json["displayName"] = p_settings.displayName;
    json["reducedMotion"] = p_settings.reducedMotion;
    json["colourSafe"] = p_settings.colourSafe;
    json["textSize"] = p_settings.textSize;
    // The known settings are already in, so a kept key can never replace one; the kept ones follow
    // after them.
    for (const auto& [key, value] : State().unknown.items())
        if (!json.contains(key))
            json[key] = value;
    return json.dump(2) + "\n";
}

// Each setting starts from its default and is replaced only by a usable value, so one bad key does
// not cost the others. The result stays NoFile when no text comes back.
SettingsFile::LoadResult SettingsFile::Load(const std::string& p_folder) {
    FileState& s = State();
    s.path = (std::filesystem::path(p_folder) / FileName).string();
    s.stored = Settings();
    s.unknown = Json::object();
    s.analytics.reset();
    s.leaderboard.reset();
    LoadResult result = LoadResult::NoFile;
    std::optional<std::string> text;
    try {
        text = SaveFile::Read(s.path);
    } catch (const std::exception& e) {
        Engine::Log::Warning("settings: " + s.path + " cannot be read (" + e.what() +
                             "); the defaults are used");
        // The text stays empty here, so parsing is skipped and the defaults go on to the session
        // below.
        result = LoadResult::Broken;
    }
    if (text) {
        // With exceptions turned off, bad JSON comes back as a discarded value instead of
        // throwing.
        Json json = Json::parse(*text, nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            // Set aside now, because the next Save writes to this same path.
            const std::string kept = SaveFile::KeepBadFile(s.path);
            Engine::Log::Warning(
                "settings: " + s.path + " is not a settings file; the defaults are used" +
                (kept.empty() ? std::string() : " (the file is kept as " + kept + ")"));
            result = LoadResult::Broken;
        } else {
            result = LoadResult::Loaded;
            std::string bad;
            Settings& out = s.stored;
            // Gathers the refused keys as "analytics, textSize"; the comma later chooses between
            // "has a value" and "have values".
            auto note = [&](const std::string& p_key) { bad += (bad.empty() ? "" : ", ") + p_key; };
            auto readBool = [&](const char* p_key, bool& p_value) {
                if (!json.contains(p_key))
                    return;
                if (json[p_key].is_boolean())
                    p_value = json[p_key].get<bool>();
                else
                    note(p_key);
            };
            readBool("analytics", out.analytics);
            readBool("reducedMotion", out.reducedMotion);
            readBool("colourSafe", out.colourSafe);
            if (json.contains("leaderboard")) {
                const Json& v = json["leaderboard"];
                if (v.is_string() && ValidLeaderboard(v.get<std::string>()))
                    out.leaderboard = v.get<std::string>();
                else
                    note("leaderboard");
            }
            if (json.contains("displayName")) {
                const Json& v = json["displayName"];
                // A name is cleaned rather than refused: one of spaces alone becomes empty and is
                // not reported.
                if (v.is_string())
                    out.displayName = CleanName(v.get<std::string>());
                else
                    note("displayName");
            }
            if (json.contains("textSize")) {
                const Json& v = json["textSize"];
                // Integers only: 125.0 is refused just as 110 is.
                if (v.is_number_integer() && ValidTextSize(v.get<int>()))
                    out.textSize = v.get<int>();
                else
                    note("textSize");
            }
            for (const auto& [key, value] : json.items())
                if (!Known(key))
                    s.unknown[key] = value;
            if (!bad.empty()) {
                Engine::Log::Warning(
                    "settings: " + s.path + ": " + bad +
                    (bad.find(',') == std::string::npos ? " has a value" : " have values") +
                    " this game cannot use; the default is used");
                result = LoadResult::Repaired;
            }
        }
    }
    // Runs on every outcome, so a missing or broken file also resets the session. Apply comes
    // second because it reads the session's text size.
    ApplyOverrides();
    Apply();
    return result;
}

// Writes the stored copy, not the session's, which keeps overrides out of the file.
bool SettingsFile::Save() {
    FileState& s = State();
    if (s.path.empty())
        return false;
    return SaveFile::WriteAtomic(s.path, ToText(s.stored));
}

void SettingsFile::OverrideAnalytics(bool p_enabled) {
    State().analytics = p_enabled;
    ApplyOverrides();
}

void SettingsFile::OverrideLeaderboard(const std::string& p_board) {
    State().leaderboard = p_board;
    ApplyOverrides();
}

// Turns the percentage into a factor: 125 becomes 1.25.
void SettingsFile::Apply() {
    Engine::Text::SetSizeScale(static_cast<float>(Settings::Current().textSize) / 100.f);
}

// The result of Save is not looked at, so a change that could not be written still holds for the
// session. Publishing comes last, when the new text scale is already set.
void SettingsFile::Changed() {
    Save();
    Apply();
    NotificationSystem::Publish(SettingsChangedEvent());
}

} // namespace Tavvik
