// Larger text on the game's screens: at 150 % every screen lays its texts out without one
// drawing over another, in English and in French, and the texts did grow.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "core/LanguageManager.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/SettingsScreen.h"
#include "run/GameController.h"
#include "run/PauseMenu.h"
#include "support/MenuFixture.h"

namespace {

using namespace Tavvik;
using Engine::Rect;

// Measures where each visible text is drawn and fails when two texts of one root canvas overlap.
// ShownTexts pairs a text with its screen box after dropping what is hidden, faded or covered;
// Overlaps and Grown both work from that list, and Check runs them on the screen now open. The
// test walks from title to game over in a fixed order, since each screen is reached by taps on the
// one before. The list holds plain pointers, so it is gathered anew for each check and not kept
// across frames.
struct Shown {
    Engine::Text* text;
    Rect box; // screen pixels
};

// Climbs out of nested canvases until one says it is a root. The search resumes at the canvas's
// parent, so it moves up at each turn, and the answer is null when no root canvas stands above the
// text.
Engine::Canvas* RootOf(Engine::Text* p_text) {
    Engine::Canvas* canvas = p_text->gameObject()->GetComponentInParent<Engine::Canvas>();
    while (canvas && !canvas->isRootCanvas()) {
        Engine::Transform* up = canvas->transform()->parent();
        canvas = up ? up->gameObject()->GetComponentInParent<Engine::Canvas>() : nullptr;
    }
    return canvas;
}

// The opacity the groups above leave the text (a card faded out of a stack shows nothing).
float GroupAlpha(Engine::Component* p_graphic) {
    // The groups multiply: a group at 0.5 inside another at 0.5 leaves 0.25. A disabled group is
    // passed over and takes nothing away.
    float alpha = 1.f;
    for (Engine::Transform* t = p_graphic->transform(); t; t = t->parent())
        if (auto* group = t->gameObject()->GetComponent<Engine::CanvasGroup>();
            group && group->enabled())
            alpha *= group->alpha;
    return alpha;
}

// Two opposite corners are enough for an upright rectangle. The minimum and the absolute
// difference keep the size positive whichever way the axes run; a rotated object would get a wrong
// box.
Rect ScreenBox(Engine::GameObject* p_object) {
    Engine::Vector2 c[4];
    p_object->GetComponent<Engine::RectTransform>()->GetWorldCorners(c);
    return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::fabs(c[2].x - c[0].x),
            std::fabs(c[2].y - c[0].y)};
}

// Whether an opaque picture drawn after the text covers it (a card stacked over another).
bool CoveredLater(Engine::Text* p_text, const Rect& p_box) {
    // Siblings further down the list draw later, so at the text's own level and at each ancestor's
    // only those after it can cover it. The text's own children are not looked at.
    for (Engine::Transform* t = p_text->transform(); t->parent(); t = t->parent()) {
        const auto& siblings = t->parent()->children();
        // An object is among its parent's children, so the find succeeds and one past it is at
        // most the end of the list.
        for (auto it = std::find(siblings.begin(), siblings.end(), t) + 1; it != siblings.end();
             ++it) {
            Engine::GameObject* later = (*it)->gameObject();
            if (!later->activeInHierarchy())
                continue;
            for (Engine::Image* image : later->GetComponentsInChildren<Engine::Image>()) {
                // The picture's own alpha and that of its groups are tested apart, so a half-clear
                // veil does not count as cover and the text under it is still checked.
                if (!image->isActiveAndEnabled() || image->color.a < 0.99f ||
                    GroupAlpha(image) < 0.99f)
                    continue;
                const Rect cover = ScreenBox(image->gameObject());
                // The picture must hold the whole box. A text that is only partly covered stays in
                // the list, as some of it can still be seen.
                if (cover.xMin() <= p_box.xMin() && cover.xMax() >= p_box.xMax() &&
                    cover.yMin() <= p_box.yMin() && cover.yMax() >= p_box.yMax())
                    return true;
            }
        }
    }
    return false;
}

std::string PathOf(Engine::GameObject* p_object) {
    std::string path = p_object->name;
    for (Engine::Transform* t = p_object->transform()->parent(); t; t = t->parent())
        path.insert(0, t->gameObject()->name + "/");
    return path;
}

class TextSizeTest : public MenuTest::Fixture {
protected:
    // The size is changed after the load, so what is read from the folder cannot replace the 150.
    void SetUp() override {
        MenuTest::Fixture::SetUp();
        SettingsFile::Load(folder.string());
        SettingsFile::Change([](Settings& p_s) { p_s.textSize = 150; });
    }
    // Settings and language outlive the fixture. Without this the next test in the process would
    // start at 150 % or in French.
    void TearDown() override {
        MenuTest::Fixture::TearDown();
        Settings::Current() = Settings();
        SettingsFile::Apply();
        LanguageManager::SetLanguage(SystemLanguage::English);
    }

    // The drawn texts of each canvas (what one canvas covers of another is hidden behind it).
    static std::map<Engine::Canvas*, std::vector<Shown>> ShownTexts() {
        // Brings the layout up to date first; otherwise the boxes could be those from before the
        // last change.
        Engine::Canvas::ForceUpdateCanvases();
        std::map<Engine::Canvas*, std::vector<Shown>> out;
        for (Engine::Text* text : Engine::FindObjectsOfType<Engine::Text>()) {
            if (!text->isActiveAndEnabled() || text->text.empty() || text->color.a <= 0.f ||
                GroupAlpha(text) <= 0.01f)
                continue;
            Engine::Canvas* root = RootOf(text);
            if (!root)
                continue;
            const Rect local = text->LocalDrawBounds(root->scaleFactor());
            const auto m = text->transform()->LocalToWorld();
            auto world = [&](float x, float y) {
                return Engine::Vector2{m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty};
            };
            // The glyphs keep within the em square of each line; the line box adds the font's
            // leading above the first line and below the last, which may touch a neighbour.
            const float lines = static_cast<float>(std::max<size_t>(1, text->lines().size()));
            // Two lines in a box 120 high with a font size of 50 give (120 / 2 - 50) * 0.5 = 5,
            // cut from the top and from the bottom. The maximum with zero keeps the box from
            // growing when lines are set tighter than the font size.
            const float leading = std::max(
                0.f, (local.height / lines - static_cast<float>(text->shownFontSize())) * 0.5f);
            const Engine::Vector2 a = world(local.xMin(), local.yMin() + leading),
                                  b = world(local.xMax(), local.yMax() - leading);
            const Rect box{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                           std::fabs(b.y - a.y)};
            if (!CoveredLater(text, box))
                out[root].push_back({text, box});
        }
        return out;
    }

    // Every pair of texts of one canvas that overlap by more than a pixel each way.
    static std::string Overlaps() {
        // An empty string means no overlap, which is what Check compares with. Starting j after i
        // names each pair once.
        std::ostringstream found;
        for (const auto& [canvas, texts] : ShownTexts())
            for (size_t i = 0; i < texts.size(); ++i)
                for (size_t j = i + 1; j < texts.size(); ++j) {
                    const Rect& a = texts[i].box;
                    const Rect& b = texts[j].box;
                    // The shared width is the nearer right edge less the farther left one: 10 to
                    // 110 against 100 to 200 gives 110 - 100 = 10. It is negative when the boxes
                    // are apart.
                    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
                    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
                    if (w > 1.f && h > 1.f)
                        found << "\"" << texts[i].text->text << "\" ("
                              << PathOf(texts[i].text->gameObject()) << ") over \""
                              << texts[j].text->text << "\" ("
                              << PathOf(texts[j].text->gameObject()) << ")\n";
                }
        return found.str();
    }
    // How many texts are drawn larger than they were made.
    static int Grown() {
        // Guards the overlap check, which would pass for nothing if the size setting had no effect
        // or no text was found.
        int n = 0;
        for (const auto& [canvas, texts] : ShownTexts())
            for (const Shown& s : texts)
                n += s.text->shownFontSize() > s.text->fontSize;
        return n;
    }

    // These are expectations, not assertions, so a bad screen is reported under its name and the
    // walk goes on to the next.
    void Check(const std::string& p_screen) {
        SCOPED_TRACE(p_screen);
        Frames(30); // the screen's pop-in has ended
        EXPECT_EQ(Overlaps(), "");
        EXPECT_GT(Grown(), 0);
        Picture("text150-" + p_screen);
    }
};

TEST_F(TextSizeTest, EveryScreenAtOneHundredAndFiftyPercentHasNoTextOverAnother) {
    for (SystemLanguage language : {SystemLanguage::English, SystemLanguage::French}) {
        const std::string tag = language == SystemLanguage::English ? "en" : "fr";
        // The language is set before the game opens, so the title is already built in it.
        LanguageManager::SetLanguage(language);
        Record().m_currency = 1234;
        OpenGame();
        Frames(40);
        Check("title-" + tag);

        TapButton(MenuController::Instance()->gameObject(), "OpenSettings");
        ASSERT_NE(SettingsScreen::Current(), nullptr);
        // Choosing the shared board puts its address field into use, so the settings are measured
        // in that state.
        TapButton(SettingsScreen::Current()->gameObject(), "BoardShared");
        Check("settings-" + tag);
        TapButton(SettingsScreen::Current()->gameObject(), "Close");
        Frames(5);

        // The taps start the run and keep it going for 4 * 0.4 = 1.6 seconds, so the run's own
        // texts are on screen for the check.
        for (int i = 0; i < 4; ++i) {
            Tap(Engine::Vector2{270.f, 300.f});
            Seconds(0.4f);
        }
        Check("run-" + tag);
        TapButton(PauseMenu::Instance()->gameObject(), "Pause");
        Check("pause-" + tag);
        // After this tap nothing more is pressed, so the run ends without help; the wait gives up
        // at 30.
        TapButton(PauseMenu::Instance()->popup(), "Trigger");
        EXPECT_TRUE(RunUntil([] { return GameController::IsGameOver(); }, 30.f));
        Seconds(3.f);
        Check("gameover-" + tag);
    }
}

} // namespace
