#pragma once
// Plays named clips on the objects below this one. Play starts a clip (continuing it when it is
// already playing) and stops the others; Once clips stop at their last frame, ClampForever ones
// hold it, Loop and PingPong ones repeat. Each clip has a state with its time, speed and wrap
// mode. Time is game time unless unscaledTime is set (screens shown while the game stands still).
//
// Content:
//   { "type": "Animation", "clip": "animations/PopIn", "clips": ["animations/Shake"],
//     "playAutomatically": true }
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/runtime/Component.h"

namespace Engine {

struct AnimationState {
    std::string name;
    AnimationClip* clip = nullptr;
    float time = 0.f; // seconds since the start, unwrapped
    float speed = 1.f;
    WrapMode wrapMode = WrapMode::Default; // Default: the component's, else the clip's
    bool enabled = false;                  // playing

    float length() const { return clip ? clip->length() : 0.f; }
    float normalizedTime() const { return length() > 0 ? time / length() : 0.f; }
    void SetNormalizedTime(float p_value) { time = p_value * length(); }
};

class Animation : public Component {
public:
    AnimationClip* clip = nullptr; // the default clip
    std::vector<AnimationClip*> clips;
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;
    bool unscaledTime = false;

    // The default clip, or a clip by name; false when there is no such clip.
    bool Play();
    bool Play(const std::string& p_name);
    // From the clip's start, whether or not it was playing.
    bool PlayFromStart(const std::string& p_name = "");
    void Stop();
    void Stop(const std::string& p_name);
    void Rewind();
    void Rewind(const std::string& p_name);
    bool isPlaying() const;
    bool IsPlaying(const std::string& p_name) const;

    void AddClip(AnimationClip* p_clip, const std::string& p_name);
    AnimationClip* GetClip(const std::string& p_name) const;
    int GetClipCount() const { return int(_states.size()); }
    AnimationState* GetState(const std::string& p_name);
    AnimationState* operator[](const std::string& p_name) { return GetState(p_name); }

    // Writes the playing clips' current frames now.
    void Sample();
    // Advances the playing clips by p_seconds and writes them (Update does this each frame).
    void Step(float p_seconds);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    static void Reflect(TypeBuilder<Animation>& t);

private:
    void BuildStates();
    WrapMode ModeOf(const AnimationState& p_state) const;
    std::vector<AnimationState> _states;
    AnimationBinder _binder;
    bool _built = false;
};

} // namespace Engine
