#pragma once
// State kept for the life of the process (a counter that carries a choice from one game over to
// the next, the frame a key was last used on, what the last session left in a list) goes back to
// what a fresh process starts with when the program starts a session. The program calls Run once,
// before its first scene, so a second session in one process plays as the first one did. Each
// owner adds its reset beside its state, at namespace scope of its source file, either as a free
// function or, for private state, as the class's own static ResetSession():
//   ENGINE_SESSION_RESET(PromoteLoop) { Promote::ResetLoop(); }
//   ENGINE_SESSION_RESET_OF(GiftSystem) { _claimCount = 0; }   // declared in the class
// What the game's rules carry from one run to the next on purpose stays as it is between the runs
// of one session: only a new session starts it over.
namespace Engine {

class SessionReset {
public:
    using Hook = void (*)();
    // Adds a reset (at static initialisation); true, for the macro.
    static bool Add(Hook p_hook);
    // Runs every reset added, in the order they were added.
    static void Run();
};

} // namespace Engine

#define ENGINE_SESSION_RESET(NAME)                                                                 \
    static void EngineSessionReset_##NAME();                                                       \
    [[maybe_unused]] static const bool engineSessionResetAdded_##NAME =                            \
        ::Engine::SessionReset::Add(&EngineSessionReset_##NAME);                                   \
    static void EngineSessionReset_##NAME()

#define ENGINE_SESSION_RESET_OF(T)                                                                 \
    [[maybe_unused]] static const bool engineSessionResetAdded_##T =                               \
        ::Engine::SessionReset::Add(&T::ResetSession);                                             \
    void T::ResetSession()
