/*
 * Loads the game's configuration asset and counts its language files, gathering the messages of
 * both checks in one list that the caller can report together.
 */
#include "core/RequiredContent.h"

#include "core/GameData.h"
#include "core/LanguageSettings.h"
#include "platform/data/ContentCheck.h"
#include "platform/data/Resources.h"

namespace Tavvik {

std::vector<std::string> RequiredContent::Missing() {
    std::vector<std::string> missing;
    Engine::ContentCheck::Try(missing, [] {
        Engine::Resources::LoadAsset("GameData", Engine::Registry::Of<GameData>(), true);
    });
    std::size_t languageFiles = 0;
    Engine::ContentCheck::Try(missing, [&] {
        for (const LanguageSettings* settings : Engine::Resources::LoadAll<LanguageSettings>())
            languageFiles +=
                Engine::ContentCheck::FileNames("lang/" + settings->name, ".xml").size();
    });
    // The count is a sum over the loaded language settings, so a single file under one of them is
    // enough, and a language without files adds zero.
    if (languageFiles == 0)
        missing.emplace_back(Engine::ContentError("lang/", "",
                                                  "expected at least one language file, such as "
                                                  "lang/Texts/English.xml beside assets/Texts.json")
                                 .what());
    return missing;
}

} // namespace Tavvik
