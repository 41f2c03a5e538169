/*
 * Checks that a label gets its translated text while a scene is loaded and keeps it afterwards.
 * The test writes a language file and a scene into its folder, loads the scene and reads the
 * labels back.
 */
#include "presentation/Localize.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Text.h"
#include "support/LanguageFixture.h"

namespace Tavvik {
namespace {

namespace fs = std::filesystem;

// A label is filled once, when it is created, from a scene's data.
TEST_F(LanguageTest, LocalizeFillsItsLabelWhenCreated) {
    Settings("Texts");
    File("Texts", "French", R"(<t><s Key="title.mission">Mission [X]</s></t>)");
    fs::create_directories(root / "scenes");
    // Covers a label on the same object, one reached by path, and an object with no label at all,
    // which must not upset the loading.
    std::ofstream(root / "scenes/Labels.json") << R"({"objects": [
        {"name": "Own", "components": [{"type": "Text"}, {"type": "Localize", "m_key": "title.mission"}]},
        {"name": "Other", "components": [{"type": "Localize", "m_text": "/Label#Text", "m_key": "missing.key"}]},
        {"name": "Label", "components": [{"type": "Text", "text": "before"}]},
        {"name": "Alone", "components": [{"type": "Localize", "m_key": "title.mission"}]}]})";
    Engine::Runtime runtime;
    runtime.LoadSceneImmediate("Labels");
    EXPECT_EQ(Engine::GameObject::Find("Own")->GetComponent<Engine::Text>()->text, "Mission [X]");
    // A key without a translation is shown as it is.
    EXPECT_EQ(Engine::GameObject::Find("Label")->GetComponent<Engine::Text>()->text, "missing.key");
    // The new translation must not reach a label that is already filled.
    File("Texts", "French", R"(<t><s Key="title.mission">Changed</s></t>)");
    runtime.Frames(2);
    EXPECT_EQ(Engine::GameObject::Find("Own")->GetComponent<Engine::Text>()->text, "Mission [X]");
}

} // namespace
} // namespace Tavvik
