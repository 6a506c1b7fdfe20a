// The engine keeps its update list and its layout groups from frame to frame: these tests
// change the tree in every way the game does and check that the frame still sees the tree as
// it is, as a walk over every node would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "support/GameHarness.h"

namespace {

using Log = std::vector<std::string>;

// Logs its updates; runs `onUpdate` (if set) first. It can be put to sleep and woken.
class Recorder : public Behaviour {
public:
    explicit Recorder(Log* log) : _log(log) {}
    void Update(float) override {
        if (onUpdate) onUpdate();
        _log->push_back(GetNode().Name());
        if (sleepAfterUpdate) Sleep();
    }
    void WakeUp() { Wake(); }

    std::function<void()> onUpdate;
    bool sleepAfterUpdate = false;

private:
    Log* _log;
};

// A behaviour without an Update of its own.
class Passive : public Behaviour {};

class EngineTreeChangeTest : public GameHarness {
protected:
    void SetUp() override {
        engine().RegisterScene("Blank", [](Engine&) { return std::make_unique<Node>("Root"); });
        LoadScene("Blank");
    }
    Node& root() { return *engine().Root(); }
    Recorder& Record(Node& node) { return node.AddBehaviour<Recorder>(&log); }
    // The nodes updated in one frame, in order.
    Log Frame() {
        log.clear();
        engine().Tick(kStep);
        return log;
    }

    Log log;
};

TEST_F(EngineTreeChangeTest, TheUpdateOrderFollowsEveryChangeOfTheTree) {
    Node& a = root().CreateChild("A");
    Node& b = root().CreateChild("B");
    Node& c = root().CreateChild("C");
    for (Node* n : {&a, &b, &c}) Record(*n);
    EXPECT_EQ(Frame(), (Log{"A", "B", "C"}));
    EXPECT_EQ(Frame(), (Log{"A", "B", "C"}));  // kept, not listed again
    c.SetSiblingIndex(0);
    EXPECT_EQ(Frame(), (Log{"C", "A", "B"}));
    b.SetActive(false);
    EXPECT_EQ(Frame(), (Log{"C", "A"}));
    b.SetActive(true);
    a.SetParent(b);
    EXPECT_EQ(Frame(), (Log{"C", "B", "A"}));
    // A subtree built aside, behaviours included, and then added.
    auto built = std::make_unique<Node>("D");
    Record(*built);
    Node& d = c.AddChild(std::move(built));
    EXPECT_EQ(Frame(), (Log{"C", "D", "B", "A"}));
    d.Destroy();
    EXPECT_EQ(Frame(), (Log{"C", "B", "A"}));
    // A behaviour with nothing to update leaves no trace, and one added later to its node is
    // updated.
    Node& e = root().CreateChild("E");
    e.AddBehaviour<Passive>();
    EXPECT_EQ(Frame(), (Log{"C", "B", "A"}));
    EXPECT_EQ(Frame(), (Log{"C", "B", "A"}));
    Record(e);
    EXPECT_EQ(Frame(), (Log{"C", "B", "A", "E"}));
}

TEST_F(EngineTreeChangeTest, ABehaviourAddedOrWokenDuringTheWalkRunsThisFrameOnlyIfNotPassed) {
    Node& before = root().CreateChild("Before");
    before.AddBehaviour<Passive>();
    Node& middle = root().CreateChild("Middle");
    Node& after = root().CreateChild("After");
    after.AddBehaviour<Passive>();
    Recorder& adder = Record(middle);
    EXPECT_EQ(Frame(), (Log{"Middle"}));
    EXPECT_EQ(Frame(), (Log{"Middle"}));  // the passive nodes are out of the list now
    adder.onUpdate = [&] {
        Record(before);
        Record(after);
        // A node made during the walk is first updated in the next frame.
        Record(root().CreateChild("New"));
        adder.onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), (Log{"Middle", "After"}));
    EXPECT_EQ(Frame(), (Log{"Before", "Middle", "After", "New"}));

    // The same for a sleeping behaviour that is woken.
    for (Node* n : {&before, &after}) n->GetBehaviour<Recorder>()->sleepAfterUpdate = true;
    EXPECT_EQ(Frame(), (Log{"Before", "Middle", "After", "New"}));
    EXPECT_EQ(Frame(), (Log{"Middle", "New"}));
    adder.onUpdate = [&] {
        before.GetBehaviour<Recorder>()->WakeUp();
        after.GetBehaviour<Recorder>()->WakeUp();
        adder.onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), (Log{"Middle", "After", "New"}));
    EXPECT_EQ(Frame(), (Log{"Before", "Middle", "New"}));
    // Woken between frames, and on a node that was hidden while it slept.
    after.GetBehaviour<Recorder>()->WakeUp();
    EXPECT_EQ(Frame(), (Log{"Middle", "After", "New"}));
    after.SetActive(false);
    EXPECT_EQ(Frame(), (Log{"Middle", "New"}));
    after.SetActive(true);
    after.GetBehaviour<Recorder>()->WakeUp();
    EXPECT_EQ(Frame(), (Log{"Middle", "After", "New"}));
}

TEST_F(EngineTreeChangeTest, GroupsAreLaidOutWhenGivenAndAfterAnyFieldChanges) {
    Node& column = root().CreateChild("Column");
    column.rect = RectTransform::TopLeft(0, 0, 200, 0);
    std::vector<Node*> rows;
    for (float h : {30.0f, 50.0f}) {
        Node& row = column.CreateChild("Row");
        row.rect.sizeDelta = {10, h};
        rows.push_back(&row);
    }
    engine().Tick(kStep);
    // A group given to a node of the live scene.
    column.layoutGroup = LayoutGroup::FittedColumn(10, 5);
    engine().Tick(kStep);
    EXPECT_FLOAT_EQ(rows[1]->rect.anchoredPosition.y, 5 + 30 + 10);
    EXPECT_FLOAT_EQ(column.Size().y, 5 + 30 + 10 + 50 + 5);
    EXPECT_FLOAT_EQ(rows[0]->Size().x, 190);
    // Fields set directly: a child's size, the group's spacing, a hidden child.
    rows[0]->rect.sizeDelta.y = 40;
    column.layoutGroup->spacing = 20;
    engine().Tick(kStep);
    EXPECT_FLOAT_EQ(rows[1]->rect.anchoredPosition.y, 5 + 40 + 20);
    rows[0]->SetActive(false);
    engine().Tick(kStep);
    EXPECT_FLOAT_EQ(rows[1]->rect.anchoredPosition.y, 5);
    EXPECT_FLOAT_EQ(column.Size().y, 5 + 50 + 5);
    // A group inside a hidden node waits until it is shown; a group taken away lays out no
    // more.
    column.SetActive(false);
    rows[1]->rect.sizeDelta.y = 70;
    engine().Tick(kStep);
    EXPECT_FLOAT_EQ(column.Size().y, 5 + 50 + 5);
    column.SetActive(true);
    engine().Tick(kStep);
    EXPECT_FLOAT_EQ(column.Size().y, 5 + 70 + 5);
    column.layoutGroup.reset();
    rows[1]->rect.sizeDelta.y = 90;
    engine().Tick(kStep);
    EXPECT_FLOAT_EQ(column.Size().y, 5 + 70 + 5);
}

// The hit test walks down the tree computing each rectangle once; it must find what the
// nodes' own rectangles say is topmost, through scales, pivots, stretches and clips.
TEST_F(EngineTreeChangeTest, TheHitTestAgreesWithTheNodesOwnRectangles) {
    Node& panel = root().CreateChild("Panel");
    panel.rect = RectTransform::CentredAt(270, 480, 400, 600);
    panel.scale = {0.8f, 1.25f, 1};
    panel.graphic.emplace();
    Node& view = panel.CreateChild("View");
    view.rect = RectTransform::Stretched(20, 40, 60, 10);
    view.clipChildren = true;
    view.rect.pivot = {0.2f, 0.7f};
    view.scale = {1.5f, 0.9f, 1};
    std::vector<Node*> targets{&panel};
    for (int i = 0; i < 6; ++i) {
        Node& button = view.CreateChild("Button" + std::to_string(i));
        button.rect = RectTransform::CentredAt(40.0f + 70.0f * i, 60.0f + 45.0f * i, 90, 70);
        button.rect.pivot = {0.1f * i, 1.0f - 0.15f * i};
        button.scale = {1.0f + 0.1f * i, 1.0f - 0.05f * i, 1};
        button.button = Button{};
        targets.push_back(&button);
        // A label larger than its button; every other button clips it.
        Node& label = button.CreateChild("Label");
        label.rect = RectTransform::Stretched(-15, 5, 5, -25);
        label.graphic = Graphic::Panel({1, 1, 1, 1});
        button.clipChildren = i % 2 == 1;
        targets.push_back(&label);
    }
    const Rect viewClip = view.WorldRect();
    auto clipOf = [&](const Node& n) {
        const Node& parent = *n.Parent();
        return parent.clipChildren && &parent != &view ? viewClip.Intersect(parent.WorldRect())
                                                       : viewClip;
    };
    for (float y = 0; y < 960; y += 7.5f) {
        for (float x = 0; x < 540; x += 7.5f) {
            const Vec2 p{x, y};
            Node* expected = nullptr;
            for (Node* n : targets) {  // in draw order: the last hit is the topmost
                const bool clipped = n != &panel && !clipOf(*n).Contains(p);
                if (n->WorldRect().Contains(p) && !clipped) expected = n;
            }
            ASSERT_EQ(engine().HitTest(p), expected) << "at " << x << ", " << y;
        }
    }
}

}  // namespace
