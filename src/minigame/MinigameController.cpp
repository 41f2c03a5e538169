/*
 * Turns the player's coin balance into the texts, bar and button state of the minigame's entry.
 * Start subscribes to notifications and adds the prize display; Start, enabling and a currency
 * event all lead to UpdateDisplay. That reads the balance and the affordability afresh and caches
 * the latter for Available.
 */
#include "minigame/MinigameController.h"

#include <algorithm>
#include <string>

#include "core/Game.h"
#include "core/LanguageManager.h"
#include "core/NotificationSystem.h"
#include "core/SceneSystem.h"
#include "minigame/MinigameSystem.h"
#include "platform/data/Instantiate.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "presentation/ButtonDisplay.h"

namespace Tavvik {

namespace {
void ReplaceAll(std::string& p_text, const std::string& p_what, const std::string& p_with) {
    // The search resumes behind the inserted text, so a replacement that contains p_what is not
    // replaced again.
    for (size_t at = p_text.find(p_what); at != std::string::npos;
         at = p_text.find(p_what, at + p_with.size()))
        p_text.replace(at, p_what.size(), p_with);
}
} // namespace

int MinigameController::Missing(int p_currency) {
    return std::max(0, MinigameSystem::Price - p_currency);
}

std::string MinigameController::ProgressText(int p_currency) {
    // The first number stops at the fee: with a fee of 500, a balance of 600 reads "500 / 500".
    return std::to_string(std::min(p_currency, MinigameSystem::Price)) + " / " +
           std::to_string(MinigameSystem::Price);
}

float MinigameController::ProgressValue(int p_currency) {
    // Both sides are cast because an integer division would give 0 for every balance below the
    // fee. With a fee of 500, 350 coins give 0.7, and 20 coins give 0.04, which is raised to 0.1.
    return std::max(MinProgress,
                    static_cast<float>(p_currency) / static_cast<float>(MinigameSystem::Price));
}

void MinigameController::Start() {
    NotificationSystem::Subscribe(this);
    if (Engine::Transform* anchor = m_nextSkin.Get())
        Engine::Instantiate("NextSkinDisplay", anchor);
    UpdateDisplay();
}

void MinigameController::OnEnable() {
    // Brings the display up to date with a balance that changed while this component was disabled.
    UpdateDisplay();
}

void MinigameController::HandleEvent(const CurrencyUpdateEvent&) {
    UpdateDisplay();
}

void MinigameController::UpdateDisplay() {
    const int currency = Game::User().m_currency;
    _minigameAvailable = MinigameSystem::Affordable();
    // Each reference is tested on its own, so a screen can leave out any of these widgets.
    if (Engine::Text* text = m_text.Get()) {
        std::string line = LanguageManager::GetStringForKey("minigame.next");
        // The translated line decides where the number stands by placing "[X]".
        ReplaceAll(line, "[X]", std::to_string(Missing(currency)));
        text->text = line;
    }
    if (Engine::Text* progress = m_progress.Get())
        progress->text = ProgressText(currency);
    if (Engine::Slider* bar = m_progressBar.Get())
        bar->SetValue(ProgressValue(currency));
    if (Engine::Text* price = m_priceMinigame.Get())
        price->text = std::to_string(MinigameSystem::Price);
    if (Engine::GameObject* button = m_button.Get())
        button->SetActive(_minigameAvailable);
    if (ButtonDisplay* display = m_buttonDisplay.Get())
        display->SetEnable(_minigameAvailable);
}

void MinigameController::OpenMinigame() {
    // Asked again rather than read from _minigameAvailable, which only holds the answer of the
    // last redraw.
    if (!MinigameSystem::Affordable())
        return;
    SceneSystem::Load("SceneMinigame");
}

void MinigameController::Reflect(Engine::TypeBuilder<MinigameController>& p_type) {
    p_type.Field("m_text", &MinigameController::m_text)
        .Field("m_progress", &MinigameController::m_progress)
        .Field("m_progressBar", &MinigameController::m_progressBar)
        .Field("m_button", &MinigameController::m_button)
        .Field("m_buttonDisplay", &MinigameController::m_buttonDisplay)
        .Field("m_priceMinigame", &MinigameController::m_priceMinigame)
        .Field("m_nextSkin", &MinigameController::m_nextSkin);
    // Registered by name beside the fields, so the button handler can be reached through
    // reflection.
    p_type.Method("OpenMinigame", &MinigameController::OpenMinigame);
}

ENGINE_REGISTER(MinigameController)

} // namespace Tavvik
