#pragma once

#include "platform/Behaviour.h"
#include "platform/Math.h"

// Sizes its node, centred in the scene's root, to the whole screen rather than the scene's
// reference layout, and follows the window as it is resized: the background reaches every
// edge of a wide or tall window, and a dimming layer covers all of it.
//   Fill  - exactly the visible area (ViewFit::VisibleArea);
//   Cover - the smallest size of `aspect` (a picture's width over height) that covers it.
class ScreenFill : public Behaviour {
public:
    enum class Mode : int32_t { Fill, Cover };

    explicit ScreenFill(Mode mode, float aspect = 1.0f) : _mode(mode), _aspect(aspect) {}

    // Centres `node` on its parent and attaches the behaviour; `minimum` is the least size it
    // takes (a picture sized for the larger of two layouts).
    static ScreenFill& Attach(Node& node, Mode mode, float aspect = 1.0f, Vec2 minimum = {});

    void Start() override { Apply(); }
    void Update(float dt) override;

    // The size this behaviour gives its node on a screen of `output` pixels.
    static Vec2 SizeFor(Mode mode, float aspect, Vec2 minimum, Vec2 reference, Vec2 output);

private:
    void Apply();

    Mode _mode;
    float _aspect;
    Vec2 _minimum{};
    Vec2 _lastOutput{-1, -1};
    Vec2 _lastReference{-1, -1};
};
