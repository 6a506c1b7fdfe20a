#include <gtest/gtest.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "support/GameHarness.h"
#include "ui/VerticalScroller.h"

namespace {

// A behaviour that owns the two scrollers of the scene below.
class Lists : public Behaviour {
public:
    VerticalScroller outer;
    VerticalScroller inner;
};

// A 400-high list of ten 100-high rows; its second row holds a 100-high list of five 50-high
// rows. A cover over the bottom band of the screen stands for a popup.
class VerticalScrollerTest : public GameHarness {
protected:
    void SetUp() override {
        engine().RegisterScene("Scroll", [this](Engine&) {
            auto root = std::make_unique<Node>("ScrollRoot");
            root->rect = RectTransform::TopLeft(0, 0, 540, 960);
            lists = &root->AddBehaviour<Lists>();
            Node& view = root->CreateChild("OuterView");
            view.rect = RectTransform::TopLeft(20, 20, 500, 400);
            Node& column = lists->outer.AttachColumn(view, "OuterContent", 0);
            for (int i = 0; i < 10; ++i) {
                Node& row = column.CreateChild("Row" + std::to_string(i));
                row.rect.sizeDelta = {500, 100};
                if (i != 1) continue;
                Node& innerView = row.CreateChild("InnerView");
                innerView.rect = RectTransform::Stretched();
                Node& innerColumn = lists->inner.AttachColumn(innerView, "InnerContent", 0);
                for (int j = 0; j < 5; ++j) {
                    innerColumn.CreateChild("InnerRow" + std::to_string(j)).rect.sizeDelta = {500,
                                                                                              50};
                }
            }
            Node& cover = root->CreateChild("Cover");
            cover.rect = RectTransform::TopLeft(0, 350, 540, 610);
            cover.graphic = Graphic::Panel({0, 0, 0, 0.5f});
            return root;
        });
        LoadScene("Scroll");
        Tick(kStep);  // lays the columns out
    }

    void Wheel(Vec2 at, float delta) {
        InputEvent wheel{InputEvent::Kind::Wheel, at};
        wheel.scrollDelta = delta;
        engine().QueueInput(wheel);
        Tick(kStep);
    }

    Lists* lists = nullptr;
};

TEST_F(VerticalScrollerTest, TheWheelScrollsTheInnermostListThenTheOneAroundIt) {
    ASSERT_FLOAT_EQ(lists->outer.MaxScroll(), 600.0f);
    ASSERT_FLOAT_EQ(lists->inner.MaxScroll(), 150.0f);
    const Vec2 overInner{200, 170};  // the outer list's second row
    Wheel(overInner, 100);
    EXPECT_FLOAT_EQ(lists->inner.Scroll(), 100.0f);
    EXPECT_FLOAT_EQ(lists->outer.Scroll(), 0.0f);
    Wheel(overInner, 100);  // stops at the inner list's end
    EXPECT_FLOAT_EQ(lists->inner.Scroll(), 150.0f);
    EXPECT_FLOAT_EQ(lists->outer.Scroll(), 0.0f);
    Wheel(overInner, 100);  // at its end the turn goes to the list around it
    EXPECT_FLOAT_EQ(lists->outer.Scroll(), 100.0f);

    // Back up over a plain row: the outer list scrolls to its top and no further.
    Wheel({200, 250}, -500);
    EXPECT_FLOAT_EQ(lists->outer.Scroll(), 0.0f);
    EXPECT_FLOAT_EQ(lists->inner.Scroll(), 150.0f);
}

TEST_F(VerticalScrollerTest, TheWheelMovesNothingOutsideAListOrUnderACover) {
    Wheel({530, 100}, 100);  // beside the list
    Wheel({200, 380}, 100);  // the list's bottom, under the cover
    EXPECT_FLOAT_EQ(lists->outer.Scroll(), 0.0f);
    lists->outer.SetScrollEnabled(false);
    Wheel({200, 100}, 100);
    EXPECT_FLOAT_EQ(lists->outer.Scroll(), 0.0f);
    lists->outer.SetScrollEnabled(true);
    Wheel({200, 100}, 100);
    EXPECT_FLOAT_EQ(lists->outer.Scroll(), 100.0f);
}

}  // namespace
