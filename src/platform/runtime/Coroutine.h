/*
 * Describes suspended work in a form a scheduler can poll. When a routine awaits one of the wait
 * types, the awaiter writes a WaitState into the routine's promise and control returns to whoever
 * resumed it; the scheduler reads that state to decide when to resume. Awaiting another Routine
 * links the two promises as parent and child instead. A Routine owns its coroutine frame until
 * Release or an await hands the handle on.
 */
#pragma once
// Routines are C++20 coroutines that wait across frames: game seconds, real seconds, the next
// frame, the end of the frame or a condition. A routine can await another routine, which runs to
// its end.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace Engine {

enum class WaitKind { None, GameTime, RealTime, NextFrame, EndOfFrame, Until };

// kind tells which other fields matter: until is a deadline for GameTime and RealTime, and
// predicate is set for Until. The wait types below also record the frame in which the wait began.
struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;
    long frame = 0;
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        // Plain handles that own nothing by themselves: destroying this promise does not destroy
        // the child's frame.
        std::coroutine_handle<promise_type> child;
        std::coroutine_handle<promise_type> parent;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // The body does not start when the routine is called; it waits for the first resume, so a
        // handle exists before any of it runs.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Stopping at the end keeps the frame alive, so done() and error can still be read. The
        // frame must then be destroyed through its handle.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // The exception is stored here rather than thrown out of resume, so whoever drives the
        // routine has to look at error.
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle p_handle) : _handle(p_handle) {}
    // The source is left empty, so one Routine at a time owns the frame and it is destroyed once.
    Routine(Routine&& p_other) noexcept : _handle(std::exchange(p_other._handle, {})) {}
    Routine& operator=(Routine&& p_other) noexcept {
        if (this != &p_other) {
            if (_handle)
                _handle.destroy();
            _handle = std::exchange(p_other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle)
            _handle.destroy();
    }
    // The caller takes over the frame and must see to its destruction; the destructor no longer
    // does it.
    Handle Release() { return std::exchange(_handle, {}); }
    explicit operator bool() const { return static_cast<bool>(_handle); }

    // Awaiting a routine runs it as a child: the parent goes on when the child has finished.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    // The awaited Routine is often a temporary in the parent, so it gives up the handle and the
    // parent's promise carries it on. The child is not resumed here: returning void passes control
    // back to the parent's resumer. The parent's wait is reset because it now depends on the child
    // and not on an earlier deadline.
    void await_suspend(Handle p_parent) noexcept {
        Handle child = Release();
        p_parent.promise().child = child;
        child.promise().parent = p_parent;
        p_parent.promise().wait = {};
    }
    void await_resume() const noexcept {}

private:
    Handle _handle;
};

// Identifies a started routine, for StopCoroutine.
struct Coroutine {
    // 0 means no routine, which is what a default Coroutine holds.
    unsigned long id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace Detail {
double GameTimeNow();
double RealTimeNow();
long FrameNow();
} // namespace Detail

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    // The deadline is fixed at the moment of waiting: 2.5 seconds awaited at game time 10 gives
    // until = 12.5. Even 0 seconds suspends, because await_ready is false.
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {
            WaitKind::GameTime, Detail::GameTimeNow() + seconds, Detail::FrameNow(), {}};
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {
            WaitKind::RealTime, Detail::RealTimeNow() + seconds, Detail::FrameNow(), {}};
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    // The current frame number is kept so that a later frame can be told from the one that began
    // the wait.
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {WaitKind::NextFrame, 0, Detail::FrameNow(), {}};
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {WaitKind::EndOfFrame, 0, Detail::FrameNow(), {}};
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    // The condition is tested at once, and if it already holds the routine goes on without
    // suspending. The predicate must not be empty, as calling an empty std::function throws.
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {WaitKind::Until, 0, Detail::FrameNow(), predicate};
    }
    void await_resume() const noexcept {}
};

} // namespace Engine
