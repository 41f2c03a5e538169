#pragma once
// The layout of a share picture: a scene object with a camera of its own, placed far from the
// run, that lays out the score (with the last capture of the run) or a skin card. The screenshot
// system renders it once and destroys it.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Camera;
class SpriteRenderer;
class TextMesh;
} // namespace Engine

namespace Tavvik {

class SkinDisplay;
class SkinSetting;

class ShareComposition : public Engine::Component {
public:
    Engine::Ref<Engine::Camera> m_camera;
    float m_size = 10.f; // the side of the shared square in world units, on every screen shape
    Engine::Ref<Engine::SpriteRenderer> m_screenshot; // optional: the run's capture
    float m_screenshotSize = 4.f;                     // its side in world units
    Engine::Ref<Engine::TextMesh> m_score;            // optional
    Engine::Ref<SkinDisplay> m_skinDisplay;           // optional
    Engine::Ref<Engine::TextMesh> m_skinName;         // optional
    Engine::Ref<Engine::TextMesh> m_skinRarity;       // optional

    // Fills the layout with a run's score and its last capture.
    void SetScore(int p_score);
    // Fills the layout with a skin: the bird, its name and its rarity.
    void SetSkin(const SkinSetting* p_skin);

    void Awake() override;

    static void Reflect(Engine::TypeBuilder<ShareComposition>& p_type);
};

} // namespace Tavvik
