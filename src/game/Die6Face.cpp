/*
 * Shows one die face by picking a picture by number and tinting it, on the given image node or,
 * without one, on its own node.
 */
#include "game/Die6Face.h"

#include <string>

#include "platform/Node.h"
#include "ui/AnimationTarget.h"
#include "ui/AnimationTintTo.h"

Die6Face::Die6Face(Node* image, Color colorRegular, Color colorHighlighted)
    : _image(image), _colorRegular(colorRegular), _colorHighlighted(colorHighlighted) {}

void Die6Face::SetFace(int32_t face) {
    _face = face;
    Node& image = _image ? *_image : GetNode();
    if (!image.graphic) image.graphic.emplace();
    image.graphic->kind = Graphic::Kind::Image;
    // The number goes into the name unchecked, so 3 gives Die6Faces/die3 and the caller must stay
    // within 1 to 6.
    image.graphic->image = "Die6Faces/die" + std::to_string(face);
    SetHighlighted(false);
}

void Die6Face::SetHighlighted(bool highlighted) {
    // The flag changes at once, while the tint may still be fading.
    _highlighted = highlighted;
    Node& image = _image ? *_image : GetNode();
    Color to = highlighted ? _colorHighlighted : _colorRegular;
    if (image.GetEngine() && image.ActiveInHierarchy()) {
        AnimationTarget::Of(image).Run<AnimationTintTo>(kHighlightDuration, to);
    } else {
        // Without an engine or while hidden, the picture takes the final colour directly instead
        // of through an animation.
        if (!image.graphic) image.graphic.emplace();
        image.graphic->color = to;
    }
}
