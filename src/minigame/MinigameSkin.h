#pragma once
// A catchable bird of the hook minigame. Swimming birds cross the screen from side to side, one
// unit inside the camera's view, and turn at the margins; the prize bird waits still at the
// bottom. A bird in a skin the player does not own yet wears a "new" badge.
#include "minigame/AbsMinigameSkin.h"
#include "platform/data/Data.h"
#include "platform/math/Math.h"

namespace Tavvik {

class SkinDisplay;

class MinigameSkin : public AbsMinigameSkin {
public:
    Engine::TemplateRef m_new;              // optional: the "new" badge
    Engine::Ref<Engine::GameObject> m_root; // what the badge follows
    Engine::Ref<SkinDisplay> m_skinDisplay; // the bird drawn in its skin
    bool m_move = true;                     // swimming birds move; the prize does not

    // Swimming birds keep this far inside the camera's view.
    static constexpr float SwimMargin = 1.f;
    // A retry slows every bird left by this much.
    static constexpr float RetrySlowdown = 4.f;

    void Catch(Engine::GameObject* p_hook) override;
    void SetSetting(const SkinSetting* p_setting) override;
    void Reset() override;

    float Speed() const { return _speed; }
    void SetSpeed(float p_speed) { _speed = p_speed; }
    float Direction() const { return _coef; }
    void SetDirection(float p_direction);
    // Half the width of the view the bird swims in.
    float HalfExtent() const { return _bounds.width * 0.5f; }
    Engine::GameObject* Badge() const { return _new.Get(); }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<MinigameSkin>& p_type);

private:
    void UpdateNew();

    Engine::Ref<Engine::GameObject> _new;
    float _coef = 1.f;
    float _speed = 0.f;
    Engine::Rect _bounds;
};

} // namespace Tavvik
