#pragma once
// The texts of the game in the device's language. Every language-settings asset contributes its
// file for the current language; the first asset to define a key wins. A key without a text shows
// as the key itself, so a missing translation is visible on screen.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/LanguageSettings.h"

namespace Tavvik {

// The platform's list of system languages; the names are the English ones used in file names.
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown
};

class LanguageManager {
public:
    // Makes sure a table is loaded: the device language, else English. Every lookup starts here.
    static void Init();
    // The text of the key; "" for an empty key; the key itself when it has no text.
    static std::string GetStringForKey(const std::string& p_key);
    static bool HasStringForKey(const std::string& p_key);
    // Makes the language current and loads its table.
    static void SetLanguage(SystemLanguage p_language);
    static SystemLanguage CurrentLanguage() { return _currentSystemLanguage; }
    static constexpr SystemLanguage DefaultLanguage() { return SystemLanguage::English; }
    // The fallback language name: "English" while none is set.
    static std::string SelectedLanguage();
    static void SetSelectedLanguage(const std::string& p_name) { _selectedLanguage = p_name; }
    // Every language-settings asset, loaded on first use.
    static const std::vector<LanguageSettings*>& Settings();

    // The device's language: the override (--lang), else the first preferred locale we know.
    static SystemLanguage DeviceLanguage();
    // Overrides the device language (--lang NAME, tests); nullopt goes back to the device.
    static void SetDeviceLanguageOverride(std::optional<SystemLanguage> p_language);

    static std::string_view LanguageName(SystemLanguage p_language);
    // A language from its name ("French", any case) or a locale code ("fr", "pt_BR", "zh-Hant").
    static std::optional<SystemLanguage> ParseLanguage(std::string_view p_text);
    // A locale (ISO 639 language, optional country or script) to a language; Unknown when none.
    static SystemLanguage LanguageFromLocale(std::string_view p_language,
                                             std::string_view p_country = {});
    // Every name, for messages that list the choices.
    static std::string AllLanguageNames();

    // Forgets the table, the settings and the current language (tests, content root changes).
    static void Reset();

private:
    static void LoadTable();

    static inline std::string _selectedLanguage;
    static inline SystemLanguage _currentSystemLanguage = SystemLanguage::Unknown;
    static inline std::optional<LanguageSettings::Table> _languageDictionary;
    static inline std::optional<std::vector<LanguageSettings*>> _languageSettings;
    static inline unsigned _settingsGeneration = 0;
    static inline std::optional<SystemLanguage> _deviceOverride;
};

} // namespace Tavvik
