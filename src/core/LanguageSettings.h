#pragma once
// A set of language files: the asset's own name is their folder under lang/ (an asset named Texts
// reads lang/Texts/English.xml). Any number of these may exist; LanguageManager merges them.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/data/Data.h"

namespace Tavvik {

class LanguageSettings : public Engine::Asset {
public:
    using Table = std::unordered_map<std::string, std::string>;

    // Editor-side only: which language the editor shows, and the keys it knows.
    std::string m_selectedLanguage;
    const std::vector<std::string>& Keys() const { return _keys; }
    void AddKey(const std::string& p_key);

    // Reads this set's file for a language name ("" means LanguageManager's SelectedLanguage).
    // Nothing when there is no such file, or when it is not well-formed XML (a warning names the
    // file and the line). Entries without a "Key", stray text and repeated keys are skipped with a
    // warning; the rest of the file still loads.
    std::optional<Table> LoadLanguageXML(const std::string& p_language) const;

    // Parses one file's text; p_file names it in warnings. With p_problems, each problem is added
    // there ("file:line: what") instead of being logged (the content check).
    static std::optional<Table> ParseLanguageXML(const std::string& p_text,
                                                 const std::string& p_file,
                                                 std::vector<std::string>* p_problems = nullptr);

    static void Reflect(Engine::TypeBuilder<LanguageSettings>& p_type);

private:
    std::vector<std::string> _keys;
};

} // namespace Tavvik
