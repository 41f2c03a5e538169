/*
 * Keeps one playback state per clip name, advances the enabled ones each frame and writes their
 * values to the object tree through the binder. The states are built once from the authored clips,
 * in Awake or at the first call that needs them. Playing and stopping only change a state's flag
 * and time; Step does the advancing, and Sample writes the current frame without moving time.
 */
#include "platform/animation/Animation.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"

namespace Engine {

// The default clip goes in first. A clip in the list with the same name then takes over its state,
// since AddClip replaces by name.
void Animation::BuildStates() {
    if (_built)
        return;
    _built = true;
    if (clip)
        AddClip(clip, clip->clipName());
    for (AnimationClip* c : clips)
        if (c)
            AddClip(c, c->clipName());
}

void Animation::AddClip(AnimationClip* p_clip, const std::string& p_name) {
    if (!p_clip)
        return;
    for (auto& state : _states) {
        if (state.name == p_name) {
            // Only the clip is swapped: the state keeps its time, speed, wrap mode and whether it
            // is playing.
            state.clip = p_clip;
            return;
        }
    }
    AnimationState state;
    state.name = p_name;
    state.clip = p_clip;
    _states.push_back(state);
}

AnimationClip* Animation::GetClip(const std::string& p_name) const {
    for (const auto& state : _states)
        if (state.name == p_name)
            return state.clip;
    return nullptr;
}

// The pointer goes into the _states vector, so adding a clip under a new name can invalidate it.
// Look the state up again after AddClip.
AnimationState* Animation::GetState(const std::string& p_name) {
    BuildStates();
    for (auto& state : _states)
        if (state.name == p_name)
            return &state;
    return nullptr;
}

// The most specific setting wins: a state set to Loop loops even when the component says Once.
WrapMode Animation::ModeOf(const AnimationState& p_state) const {
    if (p_state.wrapMode != WrapMode::Default)
        return p_state.wrapMode;
    if (wrapMode != WrapMode::Default)
        return wrapMode;
    return p_state.clip ? p_state.clip->wrapMode : WrapMode::Once;
}

bool Animation::Play() {
    return clip ? Play(clip->clipName()) : false;
}

bool Animation::Play(const std::string& p_name) {
    AnimationState* state = GetState(p_name);
    // Returning before the loop below leaves whatever was playing untouched when the name is
    // unknown.
    if (!state) {
        Log::Warning("Animation on \"" + gameObject()->name + "\": no clip named \"" + p_name +
                     "\"");
        return false;
    }
    // The others keep their time, so a clip interrupted at 0.4 seconds resumes from there when
    // played again; Stop is what resets it.
    for (auto& other : _states)
        if (&other != state)
            other.enabled = false;
    state->enabled = true;
    return true;
}

bool Animation::PlayFromStart(const std::string& p_name) {
    std::string name = p_name.empty() ? (clip ? clip->clipName() : std::string()) : p_name;
    AnimationState* state = GetState(name);
    if (!state)
        return Play(name);
    state->time = 0.f;
    return Play(name);
}

void Animation::Stop() {
    BuildStates();
    for (auto& state : _states) {
        state.enabled = false;
        state.time = 0.f;
    }
}

void Animation::Stop(const std::string& p_name) {
    if (AnimationState* state = GetState(p_name)) {
        state->enabled = false;
        state->time = 0.f;
    }
}

void Animation::Rewind() {
    BuildStates();
    for (auto& state : _states)
        state.time = 0.f;
}

void Animation::Rewind(const std::string& p_name) {
    if (AnimationState* state = GetState(p_name))
        state->time = 0.f;
}

bool Animation::isPlaying() const {
    for (const auto& state : _states)
        if (state.enabled)
            return true;
    return false;
}

bool Animation::IsPlaying(const std::string& p_name) const {
    for (const auto& state : _states)
        if (state.name == p_name)
            return state.enabled;
    return false;
}

void Animation::Sample() {
    for (auto& state : _states)
        if (state.enabled && state.clip)
            _binder.Sample(*state.clip, gameObject(),
                           state.clip->WrapTime(state.time, ModeOf(state)));
}

void Animation::Step(float p_seconds) {
    BuildStates();
    for (auto& state : _states) {
        if (!state.enabled || !state.clip)
            continue;
        state.time += p_seconds * state.speed;
        WrapMode mode = ModeOf(state);
        float len = state.length();
        // Judged on the unwrapped time. With length 1, a step of 0.1 from 0.95 reaches 1.05 and
        // ends the clip. The test below zero ends a clip played at negative speed, and an empty
        // clip ends on its first step.
        bool ended = mode == WrapMode::Once && (len <= 0 || state.time >= len || state.time < 0);
        // Sampling comes before the reset below; the other way round, the clip would end showing
        // its start.
        _binder.Sample(*state.clip, gameObject(), state.clip->WrapTime(state.time, mode));
        if (ended) {
            // The last frame stays on screen; the next Play starts over.
            state.enabled = false;
            state.time = 0.f;
        }
    }
}

void Animation::Awake() {
    BuildStates();
}

void Animation::OnEnable() {
    // Each time the object shows, its animation starts over, and its first frame is written at
    // once so nothing shows un-animated for a frame.
    if (playAutomatically && clip) {
        // This also builds the states if needed, which Sample does not do itself.
        PlayFromStart();
        Sample();
    }
}

void Animation::Update() {
    Step(unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

// These strings are the field names used in content, so changing one breaks the content that uses
// it.
void Animation::Reflect(TypeBuilder<Animation>& t) {
    t.Field("clip", &Animation::clip)
        .Field("clips", &Animation::clips)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("wrapMode", &Animation::wrapMode)
        .Field("unscaledTime", &Animation::unscaledTime);
}

ENGINE_REGISTER(Animation)

} // namespace Engine
