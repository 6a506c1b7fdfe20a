#pragma once

#include <cstdint>

#include "platform/Behaviour.h"
#include "platform/Math.h"

class Node;

// The view of the threat die: a picture of faces 1 to 6, tinted regular or highlighted.
class Die6Face : public Behaviour {
public:
    static constexpr float kHighlightDuration = 0.2f;

    // `image` is the picture node (often the die's own node).
    Die6Face(Node* image, Color colorRegular, Color colorHighlighted);

    // Shows "Die6Faces/die" followed by `face` (1 to 6) and drops the highlight.
    void SetFace(int32_t face);
    // Tints the picture over 0.2 s, highlighted or regular.
    void SetHighlighted(bool highlighted);

    int32_t Face() const { return _face; }
    bool IsHighlighted() const { return _highlighted; }
    Node* Image() const { return _image; }

private:
    Node* _image = nullptr;
    Color _colorRegular{};
    Color _colorHighlighted{};
    int32_t _face = 0;
    bool _highlighted = false;
};
