#pragma once

#include <string>

#include "game/TutorialGates.h"

class Node;
class TutorialManager;

// One step of the tutorial's script: an optional message, an optional object to highlight and
// an optional point of the game's flow held back while the step is current. The kinds differ
// in when they complete (a delay, a tap anywhere, a tap on one button, ...).
class TutorialStep {
public:
    using Event = TutorialGates::Event;

    TutorialStep(std::string text, std::string highlight, Event eventToForbid = Event::None)
        : _text(std::move(text)), _highlight(std::move(highlight)), _eventToForbid(eventToForbid) {}
    virtual ~TutorialStep() = default;
    TutorialStep(const TutorialStep&) = delete;
    TutorialStep& operator=(const TutorialStep&) = delete;

    // Shows the step's message and highlight, then starts the kind's own work.
    void Start(TutorialManager& tutorialManager);
    bool IsEventAllowed(Event ev) const { return ev != _eventToForbid; }

    // Whether the button of this name may act while the step is current (none by default).
    virtual bool IsButtonAllowed(const std::string& name) const;
    // Once per frame while the step is current: places a highlight whose object has appeared
    // since the start, then runs the kind's Update.
    void Tick(float dt);
    virtual void Update(float dt);
    // Whether the step only lets time pass (delays): the flow point of the step after it is
    // held during the pause, so that the flow cannot slip past it before its message shows.
    virtual bool IsPause() const { return false; }
    // Whether the step takes no time at all (callbacks).
    virtual bool IsInstant() const { return false; }

    const std::string& Text() const { return _text; }
    const std::string& HighlightName() const { return _highlight; }
    Event EventToForbid() const { return _eventToForbid; }

protected:
    virtual void StartImpl() {}
    virtual void FinishImpl() {}
    // Tells the manager that the step is done; the next step starts within this call.
    void OnStepCompleted();
    TutorialManager& Manager() const { return *_manager; }

private:
    // Lays the highlight frame over the named object once that object is on screen.
    void PlaceHighlight();

    std::string _text;
    std::string _highlight;
    Event _eventToForbid;
    TutorialManager* _manager = nullptr;
    bool _highlightPlaced = false;
    bool _completed = false;
};
