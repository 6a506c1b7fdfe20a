#pragma once

#include "platform/Behaviour.h"

class Node;

// The on-screen frame-rate counter: while the setting `FPSCounter` is on it shows the current
// frame rate (the frames of the last half second) and the average since it was shown.
class FPSCounter : public Behaviour {
public:
    static constexpr const char* kNodeName = "FPSCounter";
    static constexpr const char* kTextName = "FPSCounterText";
    // The current rate is the frames counted over a window this long.
    static constexpr float kWindowSeconds = 0.5f;

    // Adds the counter in the bottom-left corner of `root`, above what was made before it; it
    // never takes a tap.
    static FPSCounter& Create(Node& root);

    void OnEnable() override;
    void Update(float dt) override;

    bool IsShown() const;
    float CurrentFPS() const { return _current; }
    float AverageFPS() const;

private:
    void Reset();

    Node* _view = nullptr;
    Node* _text = nullptr;
    bool _shown = false;
    float _windowTime = 0;
    int _windowFrames = 0;
    float _current = 0;
    double _totalTime = 0;
    long _totalFrames = 0;
};
