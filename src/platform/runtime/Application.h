#pragma once
// The application's settings and services: target frame rate, data folder, platform, quitting.
#include <string>

namespace Engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

struct Application {
    // Frames per second the real loop paces to (-1: vsync only).
    static inline int targetFrameRate = -1;
    static inline RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    static inline bool isHeadless = false;
    static inline bool isFocused = true;
    // Keeps the screen awake (phones); recorded on desktop.
    static inline bool keepScreenOn = false;

    // The persistent data folder: --data-dir, else SDL's per-user pref path. Created if missing.
    static const std::string& persistentDataPath();
    // Sets the folder (created if missing); throws std::runtime_error when it cannot be created.
    static void SetPersistentDataPath(const std::string& p_path);

    static void Quit() { _quitRequested = true; }
    static bool quitRequested() { return _quitRequested; }
    static void ResetQuit() { _quitRequested = false; }

private:
    static inline bool _quitRequested = false;
};

} // namespace Engine
