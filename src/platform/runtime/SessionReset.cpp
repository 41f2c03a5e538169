#include "platform/runtime/SessionReset.h"

#include <vector>

#include "platform/runtime/Application.h"
#include "platform/runtime/Time.h"

namespace Engine {

namespace {
std::vector<SessionReset::Hook>& Hooks() {
    static std::vector<SessionReset::Hook> hooks;
    return hooks;
}
} // namespace

bool SessionReset::Add(Hook p_hook) {
    Hooks().push_back(p_hook);
    return true;
}

void SessionReset::Run() {
    for (Hook hook : Hooks())
        hook();
}

// The clock starts at frame 0.
ENGINE_SESSION_RESET(Time) {
    Time::Reset();
}

// Nothing has asked to quit, and the app is in front.
ENGINE_SESSION_RESET(Application) {
    Application::ResetQuit();
    Application::targetFrameRate = -1;
    Application::isFocused = true;
    Application::keepScreenOn = false;
}

} // namespace Engine
