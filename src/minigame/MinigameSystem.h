#pragma once
// The rules of the hook minigame. Entering costs 500 coins. The sea is filled from the difficulty
// table: swimming birds in skins the player owns, one prize bird at the bottom in a minigame skin
// the player does not own. A tap drops the hook. Catching the prize wins its skin at once;
// catching an owned bird offers one retry (free with the angler skin, else for coins or a video,
// nine seconds to choose), then the result popup. The level climbs after clean wins and falls
// after every owned catch that ends a minigame.
#include <vector>

#include "core/Events.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Animator;
class Image;
class Text;
} // namespace Engine

namespace Tavvik {

class AbsMinigameSkin;
class ButtonDisplay;
class MinigameDifficulty;
class SkinSetting;

class MinigameSystem : public Engine::Component {
public:
    static constexpr int Price = 500;                   // entry fee, and a retry for coins
    static constexpr float MinigameItemSpeedMin = 16.f; // swimming speeds, units per second
    static constexpr float MinigameItemSpeedMax = 20.f;
    static constexpr float RetryTime = 9.f;          // seconds to choose a retry
    static constexpr float DisplayDelay = 1.f;       // before the hook button can be used
    static constexpr int FreeRetrySkin = 2002;       // owning it makes the retry free
    static constexpr int LevelMin = 2, LevelMax = 6; // the adaptive level, once changed

    // Cleared when a minigame starts; the game-over info stack reads and sets it.
    static inline bool Skip = false;

    Engine::Ref<Engine::Animator> m_animatorButton;    // optional: "Blink" of the hook button
    Engine::Ref<ButtonDisplay> m_retryAdButtonDisplay; // optional
    Engine::Ref<ButtonDisplay> m_retryButtonDisplay;   // optional
    Engine::Ref<Engine::GameObject> m_menu;            // the hook button and its frame
    Engine::Ref<Engine::GameObject> m_retry;           // the retry panel
    Engine::TemplateRef m_popupNewSkin;                // the result popup
    Engine::Ref<Engine::GameObject> m_retryFree;       // the free retry, inside the panel
    Engine::Ref<Engine::GameObject> m_retryButtons;    // the video and coin retries
    Engine::Ref<Engine::Text> m_retryCounter;          // the countdown digits
    Engine::Ref<Engine::Text> m_retryPrice;            // optional
    Engine::Ref<Engine::Image> m_hookIcon;             // optional
    Engine::Ref<ButtonDisplay> m_hookButtonDisplay;    // optional
    std::vector<Engine::Ref<Engine::Transform>> m_minigameSkinRoot; // the slot anchors
    Engine::Ref<Engine::Transform> m_minigameNewSkinRoot;           // where the prize waits
    Engine::TemplateRef m_feedbackMinigame;                         // follows the caught bird

    static MinigameSystem* Instance() { return _instance.Get(); }
    // Whether some minigame skin is still to be won: only then is the minigame offered.
    static bool SkinAvailable();
    // Whether the player can enter now: a prize is left and the fee is in hand.
    static bool Affordable();
    // The swimming birds still in play; none without a minigame.
    static const std::vector<Engine::Ref<AbsMinigameSkin>>& Skins();
    static bool Triggered();
    static bool FreeRetry();

    // The level of a minigame from the minigames entered before it, the adaptive level and the
    // size of the table: 0, then 1, then the adaptive level but never above the count.
    static int Level(int p_minigameCount, int p_adaptive, int p_levels);

    // Buttons.
    void TriggerDive();
    void RetryFree();
    void RetryPay();
    void RetryAd();
    void CloseRetry();

    int Difficulty() const { return _difficulty; }
    float RetryTimer() const { return _retryTimer; }
    bool RetryShown() const;
    bool RetryUsed() const { return _retryUsed; }
    const SkinSetting* NewSkin() const { return _newSkin; }
    const SkinSetting* SkinCatched() const { return _skinCatched; }
    AbsMinigameSkin* Prize() const { return _minigameNewSkin.Get(); }
    Engine::GameObject* Popup() const { return _popup.Get(); }
    // Whether this scene turned the player away (no fee, or nothing to win).
    bool Refused() const { return _refused; }

    void HandleEvent(const MinigameCatchSkinEvent& p_event);
    void HandleEvent(const MinigameEndEvent& p_event);
    void HandleEvent(const VideoAdCompleteEvent& p_event);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<MinigameSystem>& p_type);

private:
    // Broken set-ups stop with a content error naming the file and field at fault.
    void CheckContent(const std::vector<MinigameDifficulty>& p_levels) const;
    void FillSlots(const MinigameDifficulty& p_level);
    void RefreshHookButton();
    void JudgeReward();
    void ShowRetry(bool p_video, bool p_freeRetry);
    void WriteCounter();
    void Reset(bool p_freeRetry);
    void ShowResult();

    static inline Engine::Ref<MinigameSystem> _instance;

    float _retryTimer = RetryTime;
    bool _retryUsed = false;
    Engine::TemplateRef _minigameSkinLayout{"MinigameSkin"};
    Engine::TemplateRef _minigameNewSkinLayout{"MinigameNewSkin"};
    Engine::Ref<AbsMinigameSkin> _minigameNewSkin;
    std::vector<Engine::Ref<AbsMinigameSkin>> _skins;
    bool _triggered = false;
    bool _catch = false;
    bool _freeRetry = false;
    float _displayDelay = DisplayDelay;
    const SkinSetting* _skinCatched = nullptr;
    Engine::Ref<Engine::GameObject> _popup;
    int _difficulty = 0;
    const SkinSetting* _newSkin = nullptr;
    bool _refused = false;
};

} // namespace Tavvik
