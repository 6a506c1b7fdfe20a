#pragma once

#include <functional>
#include <string>

#include "platform/Behaviour.h"

class Node;

// One row of the die action popup: a button whose label names the action (with its amount)
// and, on a second line, why it cannot be done now or which single threat it will hit.
class DieAction : public Behaviour {
public:
    // The row's label.
    Node* text = nullptr;

    // What the row offers, kept for the tutorial, the tests and the state dump.
    std::string tid;        // the action's key ("tid.die_action.repairhull")
    std::string reasonTid;  // the key of the reason it is unavailable; empty when available
    std::string label;      // the label as shown
    bool available = true;
    bool askConfirmation = false;
    std::function<void()> callback;
};
