#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Routine.h"

class Node;

// Owns the running step routines and resumes them once per frame, in start order.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once until its first wait; returns its id (0 if it already ended).
    uint64_t Start(Node& owner, Routine routine);
    // Marks the start of a frame, before its input and behaviours run: a wait begun anywhere
    // in this frame belongs to it and first counts in the next one.
    void BeginFrame(uint64_t frame) { _frame = frame; }
    // Resumes every routine whose wait is over (step 3 of the frame).
    void Tick(float dt, uint64_t frame);
    void Stop(uint64_t id);
    void StopAllOf(const Node& owner);
    void StopAll();
    bool IsRunning(uint64_t id) const;
    size_t RunningCount() const;
    uint64_t CurrentFrame() const { return _frame; }

private:
    void Resume(Routine::Task& task);
    void Compact();

    std::vector<std::unique_ptr<Routine::Task>> _tasks;
    uint64_t _nextId = 1;
    uint64_t _frame = 0;
    int _tickDepth = 0;
};
