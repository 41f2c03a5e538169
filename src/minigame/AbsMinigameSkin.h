#pragma once
// A bird the hook can catch: the swimming birds and the prize at the bottom. The minigame's rules
// only know this base; what a catch, a new skin or a retry does to the bird is up to the kind.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class SkinSetting;

class AbsMinigameSkin : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> m_transform; // the bird's own object, whose position counts
    const SkinSetting* m_setting = nullptr;      // the skin shown
    bool m_catched = false;                      // set once caught

    // The bird has been caught (p_hook is not used).
    virtual void Catch(Engine::GameObject* p_hook) = 0;
    // Shows this skin.
    virtual void SetSetting(const SkinSetting* p_setting) = 0;
    // Gets the bird ready for a retry.
    virtual void Reset() = 0;

    // Where the bird is, for the hook's reach: its own object, else the component's.
    Engine::Vector3 Position() const;

    static void Reflect(Engine::TypeBuilder<AbsMinigameSkin>& p_type);
};

} // namespace Tavvik
