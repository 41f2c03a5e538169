/*
 * Start copies the player's saved mute flag for the chosen sound into _mute; SwitchMute flips that
 * copy, redraws the picture and passes the new value to AudioSystem.
 */
#include "presentation/Mute.h"

#include "core/Game.h"
#include "presentation/AudioSystem.h"

namespace Tavvik {

ENGINE_REGISTER(Mute)

void Mute::Reflect(Engine::TypeBuilder<Mute>& p_type) {
    p_type.Field("m_type", &Mute::m_type)
        .Field("m_image", &Mute::m_image)
        .Field("m_on", &Mute::m_on)
        .Field("m_off", &Mute::m_off);
    p_type.Method("SwitchMute", &Mute::SwitchMute);
}

void Mute::Start() {
    const UserData& user = Game::User();
    // Read once: a mute changed elsewhere afterwards does not reach this copy or its picture.
    _mute = m_type == MuteType::Music ? user.m_musicMute : user.m_sfxMute;
    UpdateDisplay();
}

void Mute::UpdateDisplay() {
    if (Engine::Image* image = m_image.Get())
        image->sprite = _mute ? m_off : m_on;
}

void Mute::SwitchMute() {
    _mute = !_mute;
    UpdateDisplay();
    if (m_type == MuteType::Music)
        AudioSystem::MuteMusic(_mute);
    else
        AudioSystem::MuteSFX(_mute);
}

} // namespace Tavvik
