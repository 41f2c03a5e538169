#pragma once
// The player's settings on disk: "settings.json" in the data folder, a plain JSON object written
// whole through a temporary file. The two sound switches stay in the save. Keys this version
// does not know (written by a newer game) are kept and written back; a known key with a value it
// cannot use starts from its default. A file that is not a JSON object is moved aside and every
// setting starts from its default, with one warning.
//
// Settings::Current() is what the session uses: the file's values, with the command line's
// overrides on top (--no-analytics, --leaderboard), which are never written.
#include <optional>
#include <string>

#include "core/Settings.h"

namespace Tavvik {

class SettingsFile {
public:
    static constexpr const char* FileName = "settings.json";
    static constexpr int MaxNameLength = 24; // characters of a display name

    enum class LoadResult { NoFile, Loaded, Repaired, Broken };

    // Reads the file of p_folder into the stored settings and Settings::Current(); everything
    // missing starts from its default. Forgets the session's overrides.
    static LoadResult Load(const std::string& p_folder);
    // Writes the stored settings (and the unknown keys kept from the file); false, with a warning
    // logged, when it could not.
    static bool Save();

    // The session's command-line overrides, on top of what the file says; not written.
    static void OverrideAnalytics(bool p_enabled);
    static void OverrideLeaderboard(const std::string& p_board);

    // A change made by the player: p_change is applied to the stored settings and to the
    // session's, the file is written and SettingsChangedEvent published.
    template <class F> static void Change(F p_change) {
        p_change(Stored());
        p_change(Settings::Current());
        Changed();
    }

    // What the file holds (without the overrides).
    static Settings& Stored();
    static const std::string& Path();

    // "local" or redis://HOST:PORT[/KEY].
    static bool ValidLeaderboard(const std::string& p_board);
    // A display name as a board shows it: no control characters, no spaces at either end, at
    // most MaxNameLength characters (whole UTF-8 characters kept).
    static std::string CleanName(const std::string& p_name);
    // 100, 125 or 150.
    static bool ValidTextSize(int p_percent);

    // Text as the file holds it, and back (tests, and the loader).
    static std::string ToText(const Settings& p_settings);

    // Puts the session's text size into effect (Load and every change do it).
    static void Apply();

private:
    static void Changed();
};

} // namespace Tavvik
