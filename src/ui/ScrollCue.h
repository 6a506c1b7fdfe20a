#pragma once

#include "platform/Behaviour.h"

class Node;
class VerticalScroller;

// Tells that a scrolled list holds more than its window shows: a fade with a chevron at each
// edge beyond which content is clipped, shown only while there is something on that side. It
// never takes a tap.
class ScrollCue : public Behaviour {
public:
    static constexpr const char* kTopName = "ScrollCueTop";
    static constexpr const char* kBottomName = "ScrollCueBottom";
    // Height of the fade at each edge, in layout units.
    static constexpr float kHeight = 34.0f;

    ScrollCue(const VerticalScroller& scroller, Node& top, Node& bottom);

    // Adds the two cues over `viewport` (after its content, so they are drawn over it) and the
    // behaviour that shows them; `scroller` must outlive the viewport's behaviours.
    static ScrollCue& Attach(Node& viewport, const VerticalScroller& scroller);

    void Update(float dt) override;

    bool TopShown() const;
    bool BottomShown() const;

private:
    const VerticalScroller& _scroller;
    Node& _top;
    Node& _bottom;
};
