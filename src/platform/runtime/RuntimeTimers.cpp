// The runtime's timers (Invoke, InvokeRepeating) and routines (coroutines and what they wait on),
// apart from the lifecycle of objects and the frame, which live in Runtime.cpp.
#include <algorithm>
#include <string>

#include "platform/runtime/FatalError.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

namespace Engine {

// The clocks that waits are measured by: game time follows timeScale and the frame cap, real time
// does not.
double Detail::GameTimeNow() {
    return Time::time;
}
double Detail::RealTimeNow() {
    return Time::realtimeSinceStartup;
}
long Detail::FrameNow() {
    return Time::frameCount;
}

// ---- timers -----------------------------------------------------------------------------------

void Runtime::AddTimer(Component* p_owner, const Component::MethodKey& p_key,
                       std::function<void()> p_call, float p_delay, float p_rate) {
    // Due on the game clock, so a time scale of 0 holds timers back. A negative delay counts as
    // none.
    _timers.push_back({p_owner, p_owner->LifeToken(), p_key, std::move(p_call),
                       Time::time + std::max(0.f, p_delay), p_rate});
}

// A null key matches every timer of the owner. Entries are only marked, since a timer's own call
// may cancel while RunTimers is walking the list.
void Runtime::CancelTimers(const Component* p_owner, const Component::MethodKey* p_key) {
    for (auto& t : _timers)
        if (t.owner == p_owner && (!p_key || t.key == *p_key))
            t.cancelled = true;
}

bool Runtime::HasTimer(const Component* p_owner, const Component::MethodKey* p_key) const {
    for (const auto& t : _timers)
        if (!t.cancelled && !t.life.expired() && t.owner == p_owner && (!p_key || t.key == *p_key))
            return true;
    return false;
}

void Runtime::RunTimers() {
    // Timers added by a call wait for the next frame, even with no delay.
    size_t n = _timers.size();
    for (size_t i = 0; i < n; ++i) {
        if (_timers[i].cancelled || _timers[i].life.expired() || _timers[i].due > Time::time)
            continue;
        // A copy, because adding a timer may move the vector and destroy the function while it
        // runs.
        std::function<void()> call = _timers[i].call;
        // Marked before the call, so HasTimer no longer counts a one-time timer while its own call
        // runs.
        if (_timers[i].rate < 0)
            _timers[i].cancelled = true;
        else
            _timers[i].due += std::max(_timers[i].rate, 1e-4f);
        // The next time is counted from the last due time, not from now, so late frames cause no
        // drift: due at 1.0 with a rate of 0.5 and run at 1.1, it is next due at 1.5. A timer that
        // has fallen behind catches up by one call a frame.
        call(); // may add timers: index access stays valid
    }
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(),
                                 [](const Timer& t) { return t.cancelled || t.life.expired(); }),
                  _timers.end());
}

// ---- routines ---------------------------------------------------------------------------------

Coroutine Runtime::StartRoutine(Component* p_owner, Routine p_routine) {
    if (!p_routine)
        return {};
    // Release hands over the coroutine handle, so from here the runtime must destroy it.
    RoutineEntry entry{p_owner, p_owner->LifeToken(), _nextRoutineId++, p_routine.Release()};
    unsigned long id = entry.id;
    _routines.push_back(std::move(entry));
    size_t index = _routines.size() - 1;
    RoutineEntry copy = _routines[index];
    // The first stretch runs at once, inside the caller, up to the first wait that is not ready.
    // It steps a copy because the body may start routines and move the vector.
    bool finished = StepRoutine(copy, false);
    // Stepping may have added routines; find ours again by id.
    for (auto& r : _routines)
        if (r.id == id) {
            if (finished) {
                // An entry with an empty root is skipped and then erased by the next RunRoutines.
                r.root.destroy();
                r.root = {};
                r.stopped = true;
            }
            break;
        }
    return Coroutine{id};
}

void Runtime::StopRoutine(const Component* p_owner, Coroutine p_id) {
    // Only marks the entry: a routine may stop itself, and its frame cannot be destroyed while it
    // is running.
    for (auto& r : _routines)
        if (r.owner == p_owner && r.id == p_id.id)
            r.stopped = true;
}

void Runtime::StopRoutines(const Component* p_owner) {
    for (auto& r : _routines)
        if (r.owner == p_owner)
            r.stopped = true;
}

// Most waits need a later frame than the one they began in: a wait of 0 seconds begun in frame 10
// ends in frame 11 at the earliest. An end-of-frame wait may end in the same frame, but only in
// the pass after drawing.
bool Runtime::Ready(const WaitState& w, bool p_endOfFrame) {
    long frame = Time::frameCount;
    switch (w.kind) {
    case WaitKind::None:
        return true;
    case WaitKind::GameTime:
        return !p_endOfFrame && frame > w.frame && Time::time >= w.until;
    case WaitKind::RealTime:
        return !p_endOfFrame && frame > w.frame && Time::realtimeSinceStartup >= w.until;
    case WaitKind::NextFrame:
        return !p_endOfFrame && frame > w.frame;
    case WaitKind::EndOfFrame:
        return p_endOfFrame && frame >= w.frame;
    case WaitKind::Until:
        return !p_endOfFrame && frame > w.frame && w.predicate && w.predicate();
    }
    return false;
}

// Returns true when the routine is over, whether finished, failed or left without its owner, and
// false while it waits. The caller then destroys the root.
bool Runtime::StepRoutine(RoutineEntry& p_entry, bool p_endOfFrame) {
    for (;;) {
        if (p_entry.life.expired())
            return true;
        Routine::Handle h = p_entry.root;
        // Only the innermost awaited child can go on; its parents wait for it.
        while (h.promise().child)
            h = h.promise().child;
        if (!Ready(h.promise().wait, p_endOfFrame))
            return false;
        // Cleared before resuming, because the body sets its next wait while it runs.
        h.promise().wait = {};
        h.resume();
        // An error in a child ends the whole routine and is not passed to the parent. FatalError
        // leaves the frame altogether.
        if (auto error = h.promise().error) {
            h.promise().error = nullptr;
            try {
                std::rethrow_exception(error);
            } catch (const FatalError&) {
                throw;
            } catch (const std::exception& e) {
                Log::Error(std::string("a routine failed: ") + e.what());
            }
            return true;
        }
        if (!h.done()) {
            if (!h.promise().child)
                return false; // waiting
            continue;         // awaited a child: start it now
        }
        if (h == p_entry.root)
            return true;
        Routine::Handle parent = h.promise().parent;
        // Unlinked before the child is destroyed, so the next turn of the loop finds the parent
        // innermost and tries it in the same step.
        parent.promise().child = {};
        h.destroy();
    }
}

void Runtime::RunRoutines(bool p_endOfFrame) {
    // Routines started during this pass have already had their first step in StartRoutine.
    size_t n = _routines.size();
    for (size_t i = 0; i < n; ++i) {
        if (_routines[i].stopped || !_routines[i].root)
            continue;
        RoutineEntry entry = _routines[i];
        bool finished = StepRoutine(entry, p_endOfFrame);
        if (finished) {
            // Find it again: the step may have started others (the vector may have moved).
            _routines[i].stopped = true;
        }
    }
    // Handles are destroyed after the walk, when none of these routines is being stepped by it.
    for (auto& r : _routines)
        if ((r.stopped || r.life.expired()) && r.root) {
            r.root.destroy();
            r.root = {};
            r.stopped = true;
        }
    _routines.erase(std::remove_if(_routines.begin(), _routines.end(),
                                   [](const RoutineEntry& r) { return !r.root; }),
                    _routines.end());
}

} // namespace Engine
