/*
 * Switches one picture node between two images and tints, finding or creating that node on first
 * use and remembering it.
 */
#include "ui/UIToggle.h"

#include "platform/Node.h"

namespace {
constexpr Color kOnTint{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kOffTint{0.5f, 0.5f, 0.5f, 1.0f};

Node* FirstPicture(Node& node) {
    if (node.graphic && node.graphic->kind == Graphic::Kind::Image) return &node;
    // Depth first, so a picture deep in an earlier child wins over a later sibling.
    for (const auto& child : node.Children()) {
        if (Node* found = FirstPicture(*child)) return found;
    }
    return nullptr;
}
}  // namespace

Node* UIToggle::FindImage() {
    if (!_img) _img = FirstPicture(GetNode());
    if (!_img) {
        // A switch built without a picture gets one, sized like its node.
        Node& img = GetNode().CreateChild("ToggleImage");
        img.rect.anchorMin = {0, 0};
        img.rect.anchorMax = {1, 1};
        img.rect.sizeDelta = {0, 0};
        Graphic picture;
        picture.kind = Graphic::Kind::Image;
        picture.raycastTarget = false;
        img.graphic = picture;
        _img = &img;
    }
    return _img;
}

void UIToggle::SetActive(bool active) {
    _on = active;
    Node* img = FindImage();
    // The graphic is used unchecked: a node passed to SetImage must already have one, as found and
    // created nodes do.
    img->graphic->image = active ? _imgToggleOn : _imgToggleOff;
    img->graphic->color = active ? kOnTint : kOffTint;
}
