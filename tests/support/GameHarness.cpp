/*
 * Plays the part of the player: a name is resolved to a node, the centre of its rectangle becomes
 * a pointer position, and queued events are followed by a tick so that the engine handles them.
 * Tap insists on CanTap first, while Drag only needs both nodes to exist.
 */
#include "support/GameHarness.h"

#include <cmath>

#include "platform/Node.h"

void GameHarness::Tick(float seconds, float step) {
    // Rounds up to whole ticks. The small subtraction absorbs float error: 0.35 s at 1/60 should
    // be 21 ticks, and a quotient a hair above 21 would otherwise give 22.
    int ticks = static_cast<int>(std::ceil(seconds / step - 1e-4f));
    for (int i = 0; i < ticks; ++i) engine().Tick(step);
}

void GameHarness::ExpectTappableOnScreen(const std::string& name, Vec2 size) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(CanTap(name));
    const Rect r = Find(name)->WorldRect();
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.w, size.x);
    EXPECT_LE(r.y + r.h, size.y);
    EXPECT_GE(r.h, 48) << "a finger's tap target";
}

bool GameHarness::CanTap(const std::string& name) {
    Node* node = Find(name);
    if (!node) return false;
    // The name may belong to a label inside a button, so this climbs to the nearest node that has
    // one. The hit test at the named node's own centre must then return that same button.
    Node* button = node;
    while (button && !button->button) button = button->Parent();
    return button && engine().TapTarget(node->WorldRect().Center()) == button;
}

void GameHarness::Tap(const std::string& name) {
    Node* node = Find(name);
    ASSERT_NE(node, nullptr) << "no active object named " << name;
    ASSERT_TRUE(CanTap(name)) << name << " cannot be tapped";
    Vec2 centre = node->WorldRect().Center();
    engine().QueueInput({InputEvent::Kind::PointerDown, centre});
    engine().QueueInput({InputEvent::Kind::PointerUp, centre});
    engine().Tick(kStep);
}

void GameHarness::Drag(const std::string& name, const std::string& target) {
    Node* node = Find(name);
    Node* to = Find(target);
    ASSERT_NE(node, nullptr) << "no active object named " << name;
    ASSERT_NE(to, nullptr) << "no active object named " << target;
    // Both ends are fixed before the first tick, so the path stays the same if a node moves during
    // the drag.
    Vec2 a = node->WorldRect().Center();
    Vec2 b = to->WorldRect().Center();
    engine().QueueInput({InputEvent::Kind::PointerDown, a});
    engine().Tick(kStep);
    for (int i = 1; i <= 6; ++i) {
        engine().QueueInput({InputEvent::Kind::PointerMove, a + (b - a) * (i / 6.0f)});
        engine().Tick(kStep);
    }
    engine().QueueInput({InputEvent::Kind::PointerUp, b});
    engine().Tick(kStep);
}

void GameHarness::Back() {
    engine().QueueInput({InputEvent::Kind::Back, {}});
    engine().Tick(kStep);
}

bool GameHarness::RunUntil(const std::function<bool()>& condition, float timeout) {
    float waited = 0;
    while (!condition()) {
        // The condition is tested before the first tick and again after the last one, ahead of the
        // timeout.
        if (waited >= timeout) return false;
        engine().Tick(kStep);
        waited += kStep;
    }
    return true;
}
