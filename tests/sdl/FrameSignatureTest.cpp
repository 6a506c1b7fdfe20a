/*
 * Compares signatures of small node trees to pin down which differences count as a visible change.
 * Every comparison uses separately built trees from one builder, so a difference in signature can
 * come only from the edit made to one of them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/Node.h"
#include "platform/sdl/FrameSignature.h"

namespace {

std::unique_ptr<Node> Tree() {
    auto root = std::make_unique<Node>("Root");
    root->rect.sizeDelta = {540, 960};
    Node& panel = root->CreateChild("Panel");
    panel.graphic = Graphic{};
    panel.graphic->cornerRadius = 8;
    Node& label = panel.CreateChild("Label");
    label.graphic = Graphic{};
    label.graphic->kind = Graphic::Kind::Text;
    label.graphic->text = "Roll";
    return root;
}

// The window skips drawing a frame whose signature is the last one's: any visible change must
// change it, and nothing else may.
TEST(FrameSignatureTest, ChangesWithWhatIsShownOnly) {
    // Equal signatures for two separate trees also show that node addresses play no part.
    auto a = Tree();
    auto b = Tree();
    b->Find("Panel")->SetName("Renamed");  // names are not drawn
    EXPECT_EQ(FrameSignature::Of(*a), FrameSignature::Of(*b));

    // Each edit receives the root and makes one change. The added child is given no graphic, yet
    // it must still alter the signature.
    const std::function<void(Node&)> changes[] = {
        [](Node& r) { r.Find("Label")->graphic->text = "End turn"; },
        [](Node& r) { r.Find("Panel")->graphic->color.g = 0.5f; },
        [](Node& r) { r.Find("Panel")->rect.anchoredPosition.x += 1; },
        [](Node& r) {
            r.Find("Panel")->scale = {1.1f, 1.1f, 1};
        },
        [](Node& r) { r.Find("Panel")->opacity = 0.9f; },
        [](Node& r) {
            r.Find("Panel")->groupTint = Color{1, 0, 0, 1};
        },
        [](Node& r) { r.Find("Label")->SetActive(false); },
        [](Node& r) { r.Find("Panel")->CreateChild("New"); },
        [](Node& r) { r.Find("Label")->graphic->bold = true; },
        [](Node& r) { r.Find("Panel")->clipChildren = true; },
        [](Node& r) {
            r.rect.sizeDelta = {600, 960};
        },
    };
    uint64_t original = FrameSignature::Of(*a);
    for (size_t i = 0; i < std::size(changes); ++i) {
        // A fresh tree for each edit keeps changes from piling up, so a property the signature
        // misses cannot hide behind an earlier one.
        auto changed = Tree();
        changes[i](*changed);
        EXPECT_NE(FrameSignature::Of(*changed), original) << "change " << i;
    }
}

}  // namespace
