#pragma once
// The one OpenAL output of the process: a real device, a loopback device that renders into
// memory (tests hear what plays through it), or silence. Without a sound card the game runs
// silent after one log line; nothing else ever reports an audio error per call.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace Engine {

class AudioDevice {
public:
    enum class Mode { Closed, Playback, Loopback, Silent };

    // Opens the default output device; without one the audio runs silent (one log line).
    // Returns true when sound can be heard.
    static bool Open();
    // Headless runs: never touches a device, everything is silent.
    static void OpenSilent();
    // Renders into memory as interleaved stereo floats at p_frequency; false without the extension.
    static bool OpenLoopback(int p_frequency = 44100);
    static void Close();

    // Opens the default device on first use when nobody chose a mode yet (silence for headless
    // runs and with SDL_AUDIODRIVER=dummy); true when audible.
    static bool Ensure();
    static Mode GetMode();
    static bool IsAudible();  // a live OpenAL context exists
    static bool HasLowPass(); // EFX filters available
    static int Frequency();   // output rate, 0 when not audible

    // Changes whenever the context is replaced: OpenAL names made under another generation are
    // stale and must be made again (clips, sources and filters do that by themselves).
    static std::uint64_t Generation();

    // Loopback only: mixes p_frames stereo frames (left, right, left, ...); empty otherwise.
    static std::vector<float> Render(int p_frames);

    // The listener hears from here (world units; kept across device changes).
    static void SetListenerPosition(const Vector3& p_position);
    static Vector3 ListenerPosition();
    // Master gain of everything (0 to 1).
    static void SetMasterVolume(float p_volume);
    static float MasterVolume();
    // Everything goes quiet while the game is in the background; sounds go on underneath.
    static void SetSuspended(bool p_suspended);
    static bool IsSuspended();
    // Everything goes quiet while something else owns the screen (a video); sounds go on.
    static void SetSilenced(bool p_silenced);
    static bool IsSilenced();

    // Logs p_text once per process and key; the audio layer's way to report without spamming.
    static void WarnOnce(const char* p_key, const char* p_text);

    // EFX entry points, valid while HasLowPass() holds.
    struct Efx {
        void (*genFilters)(int, unsigned*) = nullptr;
        void (*deleteFilters)(int, const unsigned*) = nullptr;
        void (*filteri)(unsigned, int, int) = nullptr;
        void (*filterf)(unsigned, int, float) = nullptr;
    };
    static const Efx& EfxFunctions();
};

} // namespace Engine
