/*
 * Chooses the game's language and turns text keys into that language's strings. The first lookup
 * starts the work: the device language, or its override, selects a name, and the entries every
 * settings asset has under that name are merged into one dictionary. English is tried when that
 * yields nothing. The state is static, and a missing dictionary is the sign that loading is still
 * to be done. Reset returns to that point.
 */
#include "core/LanguageManager.h"

#include <SDL.h>

#include <array>
#include <cctype>
#include <utility>

#include "platform/data/Resources.h"
#include "platform/runtime/SessionReset.h"

namespace Tavvik {
namespace {

// Indexed by the enum's value, so the order must follow SystemLanguage, with Unknown last. These
// spellings are also the names LoadTable asks the settings assets for. A missing entry would leave
// a null pointer at the end.
constexpr std::array<const char*, static_cast<std::size_t>(SystemLanguage::Unknown) + 1> kNames = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Unknown"};

// ISO 639 codes (two letters, with the old and three-letter forms platforms still report).
const std::pair<const char*, SystemLanguage> kCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
    {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
    {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian},    {"no", SystemLanguage::Norwegian},
    {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},      {"mo", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
};

std::string Lower(std::string_view p_text) {
    std::string out(p_text);
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

std::string_view LanguageManager::LanguageName(SystemLanguage p_language) {
    auto index = static_cast<std::size_t>(p_language);
    // A negative value turns into a huge index, so it ends at "Unknown" like one that is too
    // large.
    return index < kNames.size() ? kNames[index] : "Unknown";
}

std::string LanguageManager::AllLanguageNames() {
    std::string out;
    // The bound stops one short to leave out the closing "Unknown".
    for (std::size_t i = 0; i + 1 < kNames.size(); ++i)
        out += (i ? ", " : "") + std::string(kNames[i]);
    return out;
}

// p_country may hold a script instead of a country. Either matters for Chinese alone: "pt" gives
// Portuguese with any country, and "zh" with none gives ChineseSimplified.
SystemLanguage LanguageManager::LanguageFromLocale(std::string_view p_language,
                                                   std::string_view p_country) {
    std::string language = Lower(p_language);
    std::string country = Lower(p_country);
    if (language == "zh") {
        // Taiwan, Hong Kong and Macau write traditional characters; the script wins when given.
        if (country == "hant" || country == "tw" || country == "hk" || country == "mo")
            return SystemLanguage::ChineseTraditional;
        return SystemLanguage::ChineseSimplified;
    }
    for (const auto& [code, value] : kCodes)
        if (language == code)
            return value;
    return SystemLanguage::Unknown;
}

// Accepts a language name in any letter case, or a locale code. Names go first; "Unknown" is not
// among them and is too long for a code, so it gives nullopt.
std::optional<SystemLanguage> LanguageManager::ParseLanguage(std::string_view p_text) {
    std::string wanted = Lower(p_text);
    for (std::size_t i = 0; i + 1 < kNames.size(); ++i)
        if (Lower(kNames[i]) == wanted)
            return static_cast<SystemLanguage>(i);
    // A locale code: language, then an optional country or script after "_" or "-".
    std::string_view text = p_text;
    auto cut = text.find_first_of("_-");
    std::string_view language = text.substr(0, cut);
    std::string_view rest =
        cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    // Keeps the first part only: "de_DE.UTF-8" leaves "DE", and "zh-Hant-HK" leaves "Hant", which
    // selects ChineseTraditional.
    rest = rest.substr(0, rest.find_first_of("_-.@"));
    if (language.size() < 2 || language.size() > 3)
        return std::nullopt;
    SystemLanguage found = LanguageFromLocale(language, rest);
    if (found == SystemLanguage::Unknown)
        return std::nullopt;
    return found;
}

// Stores the choice without reloading: a dictionary already built stays in use until SetLanguage
// or Reset.
void LanguageManager::SetDeviceLanguageOverride(std::optional<SystemLanguage> p_language) {
    _deviceOverride = p_language;
}

SystemLanguage LanguageManager::DeviceLanguage() {
    if (_deviceOverride)
        return *_deviceOverride;
    SystemLanguage found = SystemLanguage::Unknown;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL lists locales by preference and ends the list with a null language. The first one
        // known here wins: "eo" then "fr" gives French. A null country becomes "" because a
        // string_view cannot be built from null.
        for (const SDL_Locale* l = locales; l->language; ++l) {
            found = LanguageFromLocale(l->language, l->country ? l->country : "");
            if (found != SystemLanguage::Unknown)
                break;
        }
        SDL_free(locales);
    }
    return found;
}

std::string LanguageManager::SelectedLanguage() {
    return _selectedLanguage.empty() ? std::string("English") : _selectedLanguage;
}

const std::vector<LanguageSettings*>& LanguageManager::Settings() {
    // Content reloaded since (tests, another content folder): the old assets are gone.
    if (_languageSettings && _settingsGeneration != Engine::Resources::Generation())
        _languageSettings.reset();
    if (!_languageSettings) {
        // The generation is kept with the list so that a later call can tell when these pointers
        // are stale.
        _languageSettings = Engine::Resources::LoadAll<LanguageSettings>();
        _settingsGeneration = Engine::Resources::Generation();
    }
    return *_languageSettings;
}

// Does nothing once a dictionary exists. If English has no entries either, none is left and the
// next lookup tries again.
void LanguageManager::Init() {
    if (!_languageDictionary)
        SetLanguage(DeviceLanguage());
    if (!_languageDictionary)
        SetLanguage(SystemLanguage::English);
}

// A language without entries drops the old dictionary too, so the next lookup goes through Init to
// the device language, then English.
void LanguageManager::SetLanguage(SystemLanguage p_language) {
    _currentSystemLanguage = p_language;
    LoadTable();
}

void LanguageManager::LoadTable() {
    LanguageSettings::Table table;
    const std::string language(LanguageName(_currentSystemLanguage));
    for (const LanguageSettings* settings : Settings()) {
        auto entries = settings->LoadLanguageXML(language);
        if (!entries)
            continue;
        // A key already present stays: the first set to define it wins.
        for (auto& [key, text] : *entries)
            table.emplace(key, std::move(text));
    }
    // An empty table is stored as no dictionary, since Init tests for that to fall back to
    // English.
    if (table.empty())
        _languageDictionary.reset();
    else
        _languageDictionary = std::move(table);
}

std::string LanguageManager::GetStringForKey(const std::string& p_key) {
    if (p_key.empty())
        return {};
    Init();
    if (!_languageDictionary)
        return p_key;
    auto it = _languageDictionary->find(p_key);
    // A missing text shows as its own key, so callers get something to display even with no
    // dictionary.
    return it == _languageDictionary->end() ? p_key : it->second;
}

// Tells a missing text from one that equals its key, which GetStringForKey cannot. It may load the
// dictionary as well.
bool LanguageManager::HasStringForKey(const std::string& p_key) {
    if (p_key.empty())
        return false;
    Init();
    return _languageDictionary && _languageDictionary->count(p_key) > 0;
}

void LanguageManager::Reset() {
    _selectedLanguage.clear();
    _currentSystemLanguage = SystemLanguage::Unknown;
    _languageDictionary.reset();
    // The stored generation can stay: Settings compares it only while a list is cached.
    _languageSettings.reset();
}

// A new session reads the language again, with the command line's choice if it makes one.
ENGINE_SESSION_RESET(Language) {
    // Reset leaves the override in place, so it is cleared separately; otherwise the next Init
    // would use the last session's choice.
    LanguageManager::Reset();
    LanguageManager::SetDeviceLanguageOverride(std::nullopt);
}

} // namespace Tavvik
