#pragma once
// A content folder of its own per test for the texts: language-settings assets and their language
// files, with the device language set to French.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/LanguageManager.h"
#include "platform/data/Resources.h"
#include "support/TempFolder.h"

namespace Tavvik {

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root / "assets");
        Engine::Resources::SetContentRoot(root);
        LanguageManager::Reset();
        LanguageManager::SetDeviceLanguageOverride(SystemLanguage::French);
    }
    void TearDown() override {
        LanguageManager::SetDeviceLanguageOverride(std::nullopt);
        LanguageManager::Reset();
        Engine::Resources::SetContentRoot(TAVVIK_CONTENT_DIR);
    }
    void Settings(const std::string& p_name) {
        std::ofstream(root / "assets" / (p_name + ".json")) << R"({"type": "LanguageSettings"})";
    }
    void File(const std::string& p_settings, const std::string& p_language,
              const std::string& p_xml) {
        std::filesystem::create_directories(root / "lang" / p_settings);
        std::ofstream(root / "lang" / p_settings / (p_language + ".xml")) << p_xml;
    }
    TestSupport::TempFolder root{"lang"};
};

} // namespace Tavvik
