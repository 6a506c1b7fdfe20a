/*
 * Moves control between nested coroutines and the scheduler. Awaiting a routine links it to its
 * caller and task and switches straight into it; its end switches back. A wait instead stores its
 * terms and the handle to resume in the task, and control returns to whoever resumed it.
 */
#include "platform/Routine.h"

#include <exception>

#include "platform/Log.h"
#include "platform/RoutineScheduler.h"

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = other._handle;
        other._handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(
    std::coroutine_handle<promise_type> parent) noexcept {
    auto& childPromise = child.promise();
    // A wait inside the child finds the scheduler through this pointer, so it must be set before
    // the child runs.
    childPromise.task = parent.promise().task;
    childPromise.continuation = parent;
    return child;  // the nested routine starts now
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& promise = h.promise();
    if (promise.continuation) return promise.continuation;  // the caller goes on at once
    // Only a routine without a caller gets here, so a nested end never finishes the task.
    if (promise.task) promise.task->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // No exception may leave a frame: the routine ends and the game goes on.
    try {
        // Rethrown only to learn its type; a caller awaiting this routine then continues as after
        // a normal end.
        throw;
    } catch (const std::exception& e) {
        Log::Global().Error(std::string("Step routine ended by an error: ") + e.what());
    } catch (...) {
        Log::Global().Error("Step routine ended by an unknown error");
    }
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    Routine::Task* task = h.promise().task;
    task->wait =
        RoutineWait{RoutineWait::Kind::Seconds, seconds, 0.0f, {}, task->scheduler->CurrentFrame()};
    task->resumePoint = h;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    Routine::Task* task = h.promise().task;
    task->wait = RoutineWait{RoutineWait::Kind::Condition, 0.0f, 0.0f, condition,
                             task->scheduler->CurrentFrame()};
    task->resumePoint = h;
}
