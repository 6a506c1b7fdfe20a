#pragma once

#include <vector>

#include "platform/Behaviour.h"

class Node;
class PopupController;

// Lets the keyboard work the top popup: the arrow keys move a visible focus through its
// buttons and rows in reading order, Enter or Space presses the focused one (only where a
// tap would reach it), and the back key closes the popup as it always does. A popup starts
// with no focus, so a stray Enter chooses nothing; the focus goes when its popup does.
class PopupKeyboardFocus : public Behaviour {
public:
    // The outline drawn around the focused control. It is a sibling of the popup slots,
    // drawn over them and moved onto the control every frame, so it follows a popup's
    // appearing scale and a scrolled list without being laid out by them.
    static constexpr const char* kMarkerName = "KeyboardFocus";
    static constexpr float kMarkerMargin = 4.0f;
    static constexpr float kMarkerWidth = 3.0f;

    explicit PopupKeyboardFocus(PopupController& popups) : _popups(popups) {}

    void Update(float dt) override;

    // The focused control of the top popup, or null.
    Node* Focused() const;
    // The controls of the top popup the focus moves through, in order.
    std::vector<Node*> Controls() const;

private:
    void Move(int step);
    void Press();
    void PlaceMarker();
    Node& Marker();
    // Scrolls the list holding `control` until the control is inside its view.
    static void ScrollIntoView(Node& control);

    PopupController& _popups;
    const Behaviour* _popup = nullptr;  // the popup the focus belongs to
    int _index = -1;
    Node* _marker = nullptr;  // a child of this behaviour's node
};
