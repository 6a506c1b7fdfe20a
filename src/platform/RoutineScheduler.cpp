/*
 * Keeps the started routines in start order and drives each from wait to wait. Start and Tick both
 * go through Resume, which runs a routine until it waits again or ends. Stopping only marks a
 * task; Compact destroys marked tasks once no routine is running, which _tickDepth tracks.
 */
#include "platform/RoutineScheduler.h"

#include <algorithm>

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

uint64_t RoutineScheduler::Start(Node& owner, Routine routine) {
    if (!routine.Valid() || routine.Done()) return 0;
    auto task = std::make_unique<Routine::Task>();
    task->scheduler = this;
    task->owner = &owner;
    task->id = _nextId++;
    task->root = std::move(routine);
    // Waits reach the task through the promise, so this must precede the first resume.
    task->root.handle().promise().task = task.get();
    task->resumePoint = task->root.handle();
    Routine::Task& ref = *task;
    _tasks.push_back(std::move(task));
    Resume(ref);
    // Read before Compact, which may destroy the task behind ref.
    uint64_t id = ref.finished ? 0 : ref.id;
    if (_tickDepth == 0) Compact();
    return id;
}

void RoutineScheduler::Resume(Routine::Task& task) {
    // A wait condition that Tick has just called may have stopped its own task.
    if (task.finished || !task.resumePoint) return;
    task.wait = RoutineWait{};
    auto point = task.resumePoint;
    // Emptied first so that a handle found here after the resume can only come from a new wait.
    task.resumePoint = {};
    // While this is above zero, a routine may stop itself without its frame being destroyed under
    // it.
    ++_tickDepth;
    point.resume();
    --_tickDepth;
    if (!task.resumePoint) task.finished = true;  // ended without waiting again
}

void RoutineScheduler::Tick(float dt, uint64_t frame) {
    _frame = frame;
    ++_tickDepth;
    // Index loop: routines started while resuming are appended and wait for a later frame.
    for (size_t i = 0; i < _tasks.size(); ++i) {
        // The reference survives growth of _tasks during a resume, because the vector holds
        // pointers and the tasks themselves do not move.
        Routine::Task& task = *_tasks[i];
        if (task.finished || !task.resumePoint) continue;
        RoutineWait& wait = task.wait;
        if (wait.startFrame >= frame) continue;  // began waiting in this very frame
        bool ready = false;
        if (wait.kind == RoutineWait::Kind::Seconds) {
            // The whole dt counts: with dt 0.1, a wait of 0.25 seconds ends on the third tick, at
            // about 0.3, and the excess is dropped.
            wait.elapsed += dt;
            ready = wait.elapsed >= wait.seconds;
        } else if (wait.kind == RoutineWait::Kind::Condition) {
            ready = !wait.condition || wait.condition();
        } else {
            ready = true;
        }
        if (ready) Resume(task);
    }
    --_tickDepth;
    if (_tickDepth == 0) Compact();
}

void RoutineScheduler::Stop(uint64_t id) {
    for (auto& task : _tasks) {
        if (task->id == id) {
            // The flag is what lasts: a routine that stops itself and then waits sets resumePoint
            // again, yet is never resumed.
            task->finished = true;
            task->resumePoint = {};
        }
    }
    if (_tickDepth == 0) Compact();
}

void RoutineScheduler::StopAllOf(const Node& owner) {
    for (auto& task : _tasks) {
        if (task->owner == &owner) {
            task->finished = true;
            task->resumePoint = {};
        }
    }
    if (_tickDepth == 0) Compact();
}

void RoutineScheduler::StopAll() {
    for (auto& task : _tasks) {
        task->finished = true;
        task->resumePoint = {};
    }
    if (_tickDepth == 0) Compact();
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
    return std::any_of(_tasks.begin(), _tasks.end(),
                       [id](const auto& t) { return t->id == id && !t->finished; });
}

size_t RoutineScheduler::RunningCount() const {
    return static_cast<size_t>(
        std::count_if(_tasks.begin(), _tasks.end(), [](const auto& t) { return !t->finished; }));
}

void RoutineScheduler::Compact() {
    // Destroying a routine's frame can destroy captured objects whose destructors stop other
    // routines; collect first, then let the frames go.
    std::vector<std::unique_ptr<Routine::Task>> done;
    // Stable, so the remaining routines keep their start order.
    auto it = std::stable_partition(_tasks.begin(), _tasks.end(),
                                    [](const auto& t) { return !t->finished; });
    for (auto i = it; i != _tasks.end(); ++i) done.push_back(std::move(*i));
    _tasks.erase(it, _tasks.end());
    // Stops made by those destructors then only mark tasks, which a later Compact removes.
    ++_tickDepth;
    done.clear();
    --_tickDepth;
}
