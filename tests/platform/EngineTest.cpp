/*
 * Drives small node trees under a blank scene and checks what a frame does to them: hook order,
 * name lookup, taps, hover, drags, clipping and scene changes. Hooks, listeners and drag callbacks
 * write into variables local to each test, and the checks read those. Input is queued first and
 * takes effect in the next Tick. Some changes act at once, such as disabling and lookup, while
 * others wait for a Tick, such as the destroy hook and the scene swap, so where a Tick stands
 * between two checks matters.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "support/GameHarness.h"

namespace {

// Records the hooks the engine calls.
class HookRecorder : public Behaviour {
public:
    // The pointer is kept raw and used by every hook, so the log must still be alive when the last
    // one, OnDestroy, runs.
    explicit HookRecorder(std::vector<std::string>* log) : _log(log) {}
    void Start() override { _log->push_back(GetNode().Name() + " start"); }
    void OnEnable() override { _log->push_back(GetNode().Name() + " enable"); }
    void OnDisable() override { _log->push_back(GetNode().Name() + " disable"); }
    void Update(float) override { _log->push_back(GetNode().Name() + " update"); }
    void OnDestroy() override { _log->push_back(GetNode().Name() + " destroy"); }

private:
    std::vector<std::string>* _log;
};

// With both anchors and the pivot at {0, 0}, the position is a plain offset from the parent's
// corner and sizeDelta is the size itself, so r reads directly as a rectangle in the parent.
Node& AddButton(Node& parent, const std::string& name, Rect r, int* taps) {
    Node& n = parent.CreateChild(name);
    n.rect.anchorMin = n.rect.anchorMax = {0, 0};
    n.rect.pivot = {0, 0};
    n.rect.anchoredPosition = {r.x, r.y};
    n.rect.sizeDelta = {r.w, r.h};
    n.graphic.emplace();
    n.button = Button{};
    // The lambda copies the pointer, not the count, so the int must live for as long as the button
    // can be tapped.
    n.button->AddTapListener([taps] { ++*taps; });
    return n;
}

class EngineTest : public GameHarness {
protected:
    // Tests call root() straight after this, so the scene must already be in place when the
    // harness's LoadScene returns; engine().LoadScene alone would only take effect in a later
    // Tick.
    void SetUp() override {
        engine().RegisterScene("Blank", [](Engine&) { return std::make_unique<Node>("Root"); });
        LoadScene("Blank");
    }
    // Looked up on each call because a scene change replaces the root; a reference kept across one
    // would dangle.
    Node& root() { return *engine().Root(); }
};

TEST_F(EngineTest, HooksFollowActivityAndTheFrameOrder) {
    std::vector<std::string> log;
    Node& parent = root().CreateChild("Parent");
    Node& child = parent.CreateChild("Child");
    child.AddBehaviour<HookRecorder>(&log);
    // The node is already active in the scene, so OnEnable runs inside AddBehaviour, while Start
    // waits for the first frame and comes just before the first Update.
    EXPECT_EQ(log, (std::vector<std::string>{"Child enable"}));
    engine().Tick(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"Child enable", "Child start", "Child update"}));
    log.clear();
    parent.SetActive(false);  // hiding a parent disables what is inside it
    engine().Tick(0.016f);
    parent.SetActive(true);
    // A frame ran between the two entries, so the absence of "Child update" shows that a behaviour
    // under a hidden parent is skipped.
    EXPECT_EQ(log, (std::vector<std::string>{"Child disable", "Child enable"}));
    log.clear();
    parent.Destroy();
    EXPECT_EQ(engine().Find("Child"), nullptr);  // gone for Find at once
    // Destroy disables the subtree at once, but OnDestroy and the removal from Children() wait for
    // the next Tick. The log is not cleared here, so the later check sees both steps in order.
    EXPECT_EQ(log, (std::vector<std::string>{"Child disable"}));
    engine().Tick(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"Child disable", "Child destroy"}));
    EXPECT_TRUE(root().Children().empty());
}

TEST_F(EngineTest, FindReturnsTheFirstActiveNodeInTreeOrder) {
    Node& a = root().CreateChild("A");
    Node& hidden = a.CreateChild("Target");
    Node& b = root().CreateChild("B");
    Node& shown = b.CreateChild("Target");
    hidden.SetActive(false);
    EXPECT_EQ(engine().Find("Target"), &shown);
    hidden.SetActive(true);
    // Both targets are equally deep, so the order of their parents decides: A was created before
    // B, and its child wins as soon as it is active.
    EXPECT_EQ(engine().Find("Target"), &hidden);
}

TEST_F(EngineTest, TapReachesOnlyTheTopmostInteractableButton) {
    int under = 0, over = 0;
    AddButton(root(), "Under", {100, 100, 200, 100}, &under);
    Tap("Under");
    EXPECT_EQ(under, 1);

    // An overlay without a button covers it: the tap is swallowed.
    Node& overlay = root().CreateChild("Overlay");
    // Anchors at opposite corners with a zero sizeDelta stretch the overlay over its whole parent.
    overlay.rect.anchorMin = {0, 0};
    overlay.rect.anchorMax = {1, 1};
    overlay.rect.sizeDelta = {0, 0};
    overlay.graphic.emplace();
    EXPECT_FALSE(CanTap("Under"));
    // The middle of the button is (100 + 200 / 2, 100 + 100 / 2) = (200, 150), a point the overlay
    // also covers. Press and release are queued by hand and handled in one Tick.
    Vec2 centre = engine().Find("Under")->WorldRect().Center();
    engine().QueueInput({InputEvent::Kind::PointerDown, centre});
    engine().QueueInput({InputEvent::Kind::PointerUp, centre});
    engine().Tick(0.016f);
    EXPECT_EQ(under, 1);

    // A button on the overlay receives taps; a non-interactable one takes none.
    Node& top = AddButton(overlay, "Over", {100, 100, 200, 100}, &over);
    Tap("Over");
    EXPECT_EQ(over, 1);
    top.button->interactable = false;
    EXPECT_FALSE(CanTap("Over"));
    // Hiding the overlay also takes its child "Over" out of the way, so "Under" is topmost again.
    overlay.SetActive(false);
    Tap("Under");
    EXPECT_EQ(under, 2);
}

TEST_F(EngineTest, ARemovedTapListenerIsNotCalledAndTheOthersKeepTheirOrder) {
    int taps = 0;
    Node& button = AddButton(root(), "Button", {0, 0, 100, 100}, &taps);
    std::vector<std::string> calls;
    Button::ListenerId first = button.button->AddTapListener([&] { calls.push_back("first"); });
    button.button->AddTapListener([&] { calls.push_back("second"); });
    // A listener that removes another while the tap runs: the tap already under way still
    // calls it, the next one does not.
    Button::ListenerId* toRemove = &first;
    button.button->AddTapListener([&] { button.button->RemoveTapListener(*toRemove); });
    Tap("Button");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    Tap("Button");
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
    EXPECT_EQ(taps, 2);
    // Four listeners were registered, counting the one from AddButton, and one was removed. The
    // second tap removes the same id again, which must not take another listener with it.
    EXPECT_EQ(button.button->TapListenerCount(), 3u);
}

TEST_F(EngineTest, TapHitsScaledAndClippedNodesWhereTheyAreDrawn) {
    int taps = 0;
    Node& holder = root().CreateChild("Holder");
    holder.rect.anchorMin = holder.rect.anchorMax = {0, 0};
    holder.rect.pivot = {0, 0};
    holder.rect.sizeDelta = {100, 100};
    holder.clipChildren = true;
    // The button starts at x = 150 in a holder only 100 wide, so it is clipped away entirely.
    Node& button = AddButton(holder, "Inside", {150, 0, 50, 50}, &taps);
    EXPECT_FALSE(CanTap("Inside"));  // outside the clipping rectangle
    button.rect.anchoredPosition = {25, 25};
    holder.scale = {2, 2, 1};
    // The holder scales around its pivot at {0, 0}, so the button's x goes from 25 to 50 and its
    // width from 50 to 100. The clip rectangle grows with it and still contains the button.
    Rect r = button.WorldRect();
    EXPECT_FLOAT_EQ(r.x, 50);
    EXPECT_FLOAT_EQ(r.w, 100);
    Tap("Inside");
    EXPECT_EQ(taps, 1);
}

TEST_F(EngineTest, DragDeliversEnterDropAndEnd) {
    std::vector<std::string> events;
    Node& source = root().CreateChild("Die");
    source.rect.anchorMin = source.rect.anchorMax = {0, 0};
    source.rect.pivot = {0, 0};
    source.rect.anchoredPosition = {10, 10};
    source.rect.sizeDelta = {50, 50};
    source.graphic.emplace();
    source.dragSource = DragSource{};
    source.dragSource->onBeginDrag = [&](Vec2) { events.push_back("begin"); };
    source.dragSource->onEndDrag = [&](Vec2) { events.push_back("end"); };
    Node& zone = root().CreateChild("Zone");
    zone.rect.anchorMin = zone.rect.anchorMax = {0, 0};
    zone.rect.pivot = {0, 0};
    zone.rect.anchoredPosition = {300, 300};
    zone.rect.sizeDelta = {100, 100};
    zone.dropZone = DropTarget{};
    zone.dropZone->onPointerEnter = [&](Node*) { events.push_back("enter"); };
    zone.dropZone->onPointerExit = [&](Node*) { events.push_back("exit"); };
    zone.dropZone->onDrop = [&](Node& n) { events.push_back("drop " + n.Name()); };
    Drag("Die", "Zone");
    // The drop comes before the end, so an end handler sees whatever the drop changed. The exit
    // closes the earlier enter even though the pointer never left the zone before the release.
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "enter", "drop Die", "end", "exit"}));
}

TEST_F(EngineTest, AZoneClippedAwayByItsViewportTakesNoDrop) {
    std::vector<std::string> drops;
    Node& source = root().CreateChild("Die");
    source.rect = RectTransform::TopLeft(10, 10, 50, 50);
    source.graphic.emplace();
    source.dragSource = DragSource{};
    Node& viewport = root().CreateChild("Viewport");
    viewport.rect = RectTransform::TopLeft(0, 200, 400, 100);
    viewport.clipChildren = true;
    // The viewport covers y from 200 to 300. The first zone lies at 220 to 280, inside it; the
    // second at 350 to 410, wholly below it.
    for (float y : {20.0f, 150.0f}) {  // one inside the view, one scrolled out below it
        Node& zone = viewport.CreateChild("Zone" + std::to_string(static_cast<int>(y)));
        zone.rect = RectTransform::TopLeft(0, y, 100, 60);
        zone.dropZone = DropTarget{};
        // zone is itself a reference, so capturing it by reference binds to the node and stays
        // valid after the loop iteration ends.
        zone.dropZone->onDrop = [&drops, &zone](Node&) { drops.push_back(zone.Name()); };
    }
    Drag("Die", "Zone150");
    Drag("Die", "Zone20");
    EXPECT_EQ(drops, std::vector<std::string>{"Zone20"});
}

TEST_F(EngineTest, SceneChangeIsAppliedAtTheEndOfTheFrame) {
    std::vector<std::string> log;
    root().CreateChild("Old").AddBehaviour<HookRecorder>(&log);
    engine().RegisterScene("Next", [](Engine&) { return std::make_unique<Node>("NextRoot"); });
    // This only asks for the change: the old scene keeps its name and nodes until the Tick below
    // swaps it and destroys them.
    engine().LoadScene("Next");
    EXPECT_EQ(engine().SceneName(), "Blank");
    engine().Tick(0.016f);
    EXPECT_EQ(engine().SceneName(), "Next");
    EXPECT_EQ(log.back(), "Old destroy");
}

}  // namespace

namespace {

// A resting mouse marks the button under it, a held press the button it started on; a drag
// is no press, a finger never hovers, and neither changes what a tap does.
TEST_F(EngineTest, HoverAndPressFollowThePointerAndLeaveTapsAsTheyAre) {
    int taps = 0, others = 0;
    Node& button = AddButton(root(), "Button", {100, 100, 200, 100}, &taps);
    Node& other = AddButton(root(), "Other", {100, 300, 200, 100}, &others);
    auto flags = [](const Node& n) { return std::make_pair(n.button->hovered, n.button->pressed); };
    // Each event gets a frame of its own, so the flags can be checked after every single step.
    auto send = [this](InputEvent::Kind kind, Vec2 p) {
        engine().QueueInput({kind, p});
        engine().Tick(kStep);
    };
    const Vec2 onButton{200, 150}, onOther{200, 350}, outside{-1e9f, -1e9f};

    send(InputEvent::Kind::PointerDown, onButton);
    EXPECT_EQ(flags(button), std::make_pair(false, true)) << "a finger presses, never hovers";
    send(InputEvent::Kind::PointerUp, onButton);
    EXPECT_EQ(flags(button), std::make_pair(false, false));
    EXPECT_EQ(taps, 1);

    send(InputEvent::Kind::PointerHover, onButton);
    EXPECT_EQ(engine().HoveredNode(), &button);
    EXPECT_EQ(flags(button), std::make_pair(true, false));
    send(InputEvent::Kind::PointerHover, onOther);
    EXPECT_EQ(flags(button), std::make_pair(false, false));
    EXPECT_EQ(flags(other), std::make_pair(true, false));
    // A click under a resting mouse: pressed while held, hovered again once let go.
    send(InputEvent::Kind::PointerDown, onOther);
    EXPECT_EQ(flags(other), std::make_pair(false, true));
    send(InputEvent::Kind::PointerUp, onOther);
    EXPECT_EQ(flags(other), std::make_pair(true, false));
    EXPECT_EQ(others, 1);
    send(InputEvent::Kind::PointerHover, outside);
    EXPECT_EQ(engine().HoveredNode(), nullptr);
    EXPECT_FALSE(other.button->hovered);

    // What lies under a resting mouse changes: a cover shown over the button ends its hover.
    send(InputEvent::Kind::PointerHover, onButton);
    Node& cover = root().CreateChild("Cover");
    cover.rect = RectTransform::Stretched();
    cover.graphic.emplace();
    cover.SetActive(false);
    cover.SetActive(true);
    // No input is queued for this frame, so the hover can only change if the engine tests the last
    // mouse position again against the current tree.
    engine().Tick(kStep);
    EXPECT_FALSE(button.button->hovered);
    cover.SetActive(false);
    engine().Tick(kStep);
    EXPECT_TRUE(button.button->hovered);

    // A press that becomes a drag (of the button's parent) is no longer a press; a destroyed
    // hovered button is forgotten.
    root().dragSource = DragSource{};
    send(InputEvent::Kind::PointerDown, onButton);
    EXPECT_TRUE(button.button->pressed);
    // The move ends at y = 190, still inside the button, which reaches down to 200. So it is the
    // start of the drag that ends the press, not leaving the button.
    send(InputEvent::Kind::PointerMove, onButton + Vec2{0, 40});
    EXPECT_FALSE(button.button->pressed);
    send(InputEvent::Kind::PointerUp, onButton + Vec2{0, 40});
    EXPECT_EQ(taps, 1) << "a drag taps nothing";
    send(InputEvent::Kind::PointerHover, onOther);
    other.Destroy();
    engine().Tick(kStep);
    // The node is deleted during the Tick, so a hover pointer kept past it would dangle.
    EXPECT_EQ(engine().HoveredNode(), nullptr);
}

}  // namespace
