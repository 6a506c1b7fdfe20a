/*
 * Runs UIToggle on bare nodes, without a scene, and checks which image and tint SetActive leaves
 * on the picture node, be it a ready-made child or one the toggle adds.
 */
#include <gtest/gtest.h>

#include "platform/Node.h"
#include "ui/UIToggle.h"

namespace {

TEST(UIToggleTest, OnShowsTheOnPictureInWhiteOffTheOffPictureInGray) {
    Node root("Toggle");
    Node& picture = root.CreateChild("Switch");
    Graphic g;
    g.kind = Graphic::Kind::Image;
    picture.graphic = g;
    auto& toggle = root.AddBehaviour<UIToggle>();  // finds its picture on first use
    toggle.SetActive(true);
    EXPECT_EQ(picture.graphic->image, "UI/ToggleOn");
    EXPECT_EQ(picture.graphic->color, (Color{1, 1, 1, 1}));
    toggle.SetActive(false);
    EXPECT_EQ(picture.graphic->image, "UI/ToggleOff");
    EXPECT_EQ(picture.graphic->color, (Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST(UIToggleTest, WithoutAPictureItMakesOneAndLeavesItsNodeGraphicAlone) {
    Node button("MusicButton");
    button.graphic = Graphic{};  // the button's own panel
    auto& toggle = button.AddBehaviour<UIToggle>("UI/Music", "UI/Sound");
    toggle.SetActive(true);
    // Still Solid, as set above: the toggle did not take the panel over as its picture.
    EXPECT_EQ(button.graphic->kind, Graphic::Kind::Solid);
    // ASSERT ends the test here on a wrong count, since indexing an empty list below would be
    // invalid.
    ASSERT_EQ(button.Children().size(), 1u);
    EXPECT_EQ(button.Children()[0]->graphic->image, "UI/Music");
}

}  // namespace
