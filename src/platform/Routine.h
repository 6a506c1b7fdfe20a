#pragma once

#include <coroutine>
#include <functional>
#include <memory>

class Node;
class RoutineScheduler;

// A step routine: an operation that runs over several frames. It runs at once when started
// (Engine::StartRoutine) until its first wait, and the engine resumes it in step 3 of a frame:
//   co_await WaitSeconds(0.4f);          // seconds of frame time; 0 resumes at the next frame
//   co_await WaitUntil([this] { ... });  // checked once per frame, from the next frame on
//   co_await OtherRoutine(args);         // runs the nested routine to its end
// A nested routine continues its caller in the same moment it ends. A routine ends with the
// node it was started on when that node is hidden or destroyed.
// Prefer member coroutines taking their arguments by value; never capture locals by
// reference in a routine.
class Routine {
public:
    struct Task;
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(_handle); }
    bool Done() const { return !_handle || _handle.done(); }

    // Awaiting a routine from another runs it as a nested step.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
        void await_resume() const noexcept {}
    };
    NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{_handle}; }
    NestedAwaiter operator co_await() & noexcept { return NestedAwaiter{_handle}; }

    Handle handle() const { return _handle; }

private:
    Handle _handle{};
};

// What the innermost routine of a task is waiting for.
struct RoutineWait {
    enum class Kind { None, Seconds, Condition } kind = Kind::None;
    float seconds = 0.0f;
    float elapsed = 0.0f;
    std::function<bool()> condition;
    uint64_t startFrame = 0;
};

// One started top-level routine and everything nested in it.
struct Routine::Task {
    RoutineScheduler* scheduler = nullptr;
    Node* owner = nullptr;
    uint64_t id = 0;
    RoutineWait wait;
    std::coroutine_handle<> resumePoint;  // the innermost suspended routine
    bool finished = false;
    Routine root;
};

struct Routine::promise_type {
    Task* task = nullptr;
    std::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
};

// Waits a number of seconds of frame time.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits until the condition holds; it is checked once per frame, from the next frame on.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits for the next frame.
inline WaitSeconds NextFrame() {
    return WaitSeconds{0.0f};
}
