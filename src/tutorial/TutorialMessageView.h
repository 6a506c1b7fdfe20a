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

private:
    Node* _hint;
    std::string _textKey;
};
