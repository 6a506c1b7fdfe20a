#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/Math.h"

class Node;

// A tutorial message box: a panel with the step's text and, during a tap-anywhere step, the
// hint that a tap anywhere goes on.
class TutorialMessageView : public Behaviour {
public:
    TutorialMessageView(Node* text, Node* hint) : Text(text), _hint(hint) {}

    // The text element of the box.
    Node* Text;

    // Shows the translation of `tid` (it follows a change of language).
    void SetTextKey(const std::string& tid);
    const std::string& TextKey() const { return _textKey; }
    void ShowTapHint(bool shown);
    // Where the box's centre sits when nothing needs it elsewhere (its parent's units).
    Vec2 home{};

    // What the box's home follows, so that it stays beside the part of the game it talks
    // about however the window lays that part out: centred across `node`, with the box's
    // bottom edge `bottomOffset` below the line `edge` of the way down it (0 its top, 1 its
    // bottom), never above its parent's top.
    struct Anchor {
        const Node* node = nullptr;
        float edge = 0.0f;
        float bottomOffset = 0.0f;
    };
    void SetAnchor(const Anchor& anchor) { _anchor = anchor; }
    // Moves `home` to follow the anchor; a box away from home (clear of a highlight) moves by
    // as much, so it keeps its side of the target.
    void FollowAnchor();
    void Update(float dt) override;

private:
    Node* _hint;
    Anchor _anchor;
    std::string _textKey;
};
