/*
 * Opens, replaces and closes the OpenAL output and keeps the settings that outlive it. The open
 * calls start with Close; a device that could be opened then goes through Adopt, which makes its
 * context current, advances the generation and sends the listener settings again. A failure on the
 * way leaves Silent mode, where the setters still record their values. All state sits in one
 * record without a lock, so calls from several threads need ordering from outside.
 */
#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"

namespace Engine {

namespace {

// Close resets the mode, the handles, the frequency and the EFX state, but leaves the listener,
// the volume, the two quiet flags and the warned keys for the next device.
struct State {
    AudioDevice::Mode mode = AudioDevice::Mode::Closed;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    int frequency = 0;
    // Starts at 1 so that the 0 in a fresh voice or mixer group matches no generation. Adopt adds
    // one and so does closing an open device: the first open gives 2, its close 3, the next open
    // 4.
    std::uint64_t generation = 1;
    bool lowPass = false;
    AudioDevice::Efx efx;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    Vector3 listener;
    float masterVolume = 1.f;
    // Two separate reasons for zero gain, kept apart from masterVolume so that clearing one
    // neither lifts the other nor loses the volume.
    bool suspended = false;
    bool silenced = false;
    std::set<std::string> warned;
};

// Never destroyed: clips and sources may be let go of during exit, after any static would be.
State& S() {
    static State* s = new State;
    return *s;
}

// The device is closed at exit so OpenAL does not complain about it being left open.
void CloseAtExit() {
    // The initialiser of a static runs once, so reopening the device does not register a second
    // exit handler.
    static const bool registered = [] {
        std::atexit([] { AudioDevice::Close(); });
        return true;
    }();
    (void)registered;
}

// Without a context the values wait in State until Adopt calls this. A volume of 0.7 gives gain 0
// while either quiet flag is set, and 0.7 again once both are clear.
void ApplyListener() {
    State& s = S();
    if (!s.context)
        return;
    alListener3f(AL_POSITION, s.listener.x, s.listener.y, s.listener.z);
    alListenerf(AL_GAIN, s.suspended || s.silenced ? 0.f : s.masterVolume);
}

// Makes the freshly created context current and picks up what it offers.
bool Adopt(ALCdevice* p_device, ALCcontext* p_context) {
    State& s = S();
    // On failure the context is destroyed here but the device stays open: the caller still owns it
    // and must close it.
    if (!p_context || alcMakeContextCurrent(p_context) != ALC_TRUE) {
        if (p_context)
            alcDestroyContext(p_context);
        return false;
    }
    CloseAtExit();
    s.device = p_device;
    s.context = p_context;
    ++s.generation;
    ALCint rate = 0;
    alcGetIntegerv(p_device, ALC_FREQUENCY, 1, &rate);
    s.frequency = rate;
    s.lowPass = alcIsExtensionPresent(p_device, "ALC_EXT_EFX") == ALC_TRUE;
    if (s.lowPass) {
        s.efx.genFilters =
            reinterpret_cast<void (*)(int, unsigned*)>(alGetProcAddress("alGenFilters"));
        s.efx.deleteFilters =
            reinterpret_cast<void (*)(int, const unsigned*)>(alGetProcAddress("alDeleteFilters"));
        s.efx.filteri =
            reinterpret_cast<void (*)(unsigned, int, int)>(alGetProcAddress("alFilteri"));
        s.efx.filterf =
            reinterpret_cast<void (*)(unsigned, int, float)>(alGetProcAddress("alFilterf"));
        // One missing entry point turns the whole feature off, so testing HasLowPass is enough
        // before using any of the four.
        s.lowPass = s.efx.genFilters && s.efx.deleteFilters && s.efx.filteri && s.efx.filterf;
    }
    if (!s.lowPass)
        s.efx = {};
    // A 2D game: sounds are plain unless a source asks to be placed in the world.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    ApplyListener();
    // OpenAL keeps an error until it is read, so one left by this setup would show up in a later,
    // unrelated check.
    alGetError();
    return true;
}

} // namespace

// Adopt has already destroyed the context when it returns false, so the failure path has just the
// device to close. Silent mode then keeps Ensure from trying again at each sound.
bool AudioDevice::Open() {
    Close();
    State& s = S();
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    if (device && Adopt(device, context)) {
        s.mode = Mode::Playback;
        return true;
    }
    if (device)
        alcCloseDevice(device);
    s.mode = Mode::Silent;
    Log::Message("Audio: no sound device could be opened; the game runs silent");
    return false;
}

void AudioDevice::OpenSilent() {
    Close();
    S().mode = Mode::Silent;
}

bool AudioDevice::OpenLoopback(int p_frequency) {
    Close();
    State& s = S();
    // Looked up with a null device because they are needed before one exists. renderSamples is
    // kept for Render.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto isSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    s.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = openLoopback ? openLoopback(nullptr) : nullptr;
    if (!device || !s.renderSamples ||
        !isSupported(device, p_frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        if (device)
            alcCloseDevice(device);
        s.mode = Mode::Silent;
        Log::Message("Audio: the loopback device is not available; the audio runs silent");
        return false;
    }
    // Key and value pairs, ended by a zero. Channels and sample type must agree with the
    // interleaved stereo floats Render makes room for.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 p_frequency,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    if (!Adopt(device, alcCreateContext(device, attributes))) {
        alcCloseDevice(device);
        s.mode = Mode::Silent;
        Log::Message("Audio: the loopback device has no context; the audio runs silent");
        return false;
    }
    s.mode = Mode::Loopback;
    return true;
}

// The order matters: a context must stop being current before it is destroyed, and OpenAL refuses
// to close a device that still has contexts.
void AudioDevice::Close() {
    State& s = S();
    if (s.context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(s.context);
    }
    if (s.device)
        alcCloseDevice(s.device);
    if (s.context || s.device)
        ++s.generation;
    s.context = nullptr;
    s.device = nullptr;
    s.frequency = 0;
    s.lowPass = false;
    s.efx = {};
    s.mode = Mode::Closed;
}

// Picks a mode just when it is Closed; Silent and Loopback stay as chosen until someone opens or
// closes the device explicitly.
bool AudioDevice::Ensure() {
    if (S().mode == Mode::Closed) {
        // Headless runs and tests are silent by design: no device, no message. SDL's "dummy"
        // audio driver is how they say so.
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        if (Application::isHeadless || (driver && std::string(driver) == "dummy")) {
            OpenSilent();
            return false;
        }
        return Open();
    }
    return IsAudible();
}

AudioDevice::Mode AudioDevice::GetMode() {
    return S().mode;
}
bool AudioDevice::IsAudible() {
    return S().context != nullptr;
}
bool AudioDevice::HasLowPass() {
    return S().lowPass;
}
int AudioDevice::Frequency() {
    return S().frequency;
}
std::uint64_t AudioDevice::Generation() {
    return S().generation;
}

std::vector<float> AudioDevice::Render(int p_frames) {
    State& s = S();
    std::vector<float> out;
    if (s.mode != Mode::Loopback || p_frames <= 0)
        return out;
    // Two floats per frame: 512 frames need 1024 floats.
    out.resize(static_cast<size_t>(p_frames) * 2);
    s.renderSamples(s.device, out.data(), p_frames);
    return out;
}

void AudioDevice::SetListenerPosition(const Vector3& p_position) {
    S().listener = p_position;
    ApplyListener();
}

Vector3 AudioDevice::ListenerPosition() {
    return S().listener;
}

void AudioDevice::SetMasterVolume(float p_volume) {
    S().masterVolume = std::clamp(p_volume, 0.f, 1.f);
    ApplyListener();
}

float AudioDevice::MasterVolume() {
    return S().masterVolume;
}

void AudioDevice::SetSuspended(bool p_suspended) {
    S().suspended = p_suspended;
    ApplyListener();
}

bool AudioDevice::IsSuspended() {
    return S().suspended;
}

void AudioDevice::SetSilenced(bool p_silenced) {
    S().silenced = p_silenced;
    ApplyListener();
}

bool AudioDevice::IsSilenced() {
    return S().silenced;
}

void AudioDevice::WarnOnce(const char* p_key, const char* p_text) {
    // The key alone decides: another text under a known key is dropped, even after the device was
    // reopened.
    if (S().warned.insert(p_key).second)
        Log::Warning(std::string("Audio: ") + p_text);
}

const AudioDevice::Efx& AudioDevice::EfxFunctions() {
    return S().efx;
}

} // namespace Engine
