#pragma once

#include <cstdint>

#include "platform/Behaviour.h"

class Node;

// One crew section of the ship panel: counts the dice of its face used on ship actions this
// round and shows the count as "x0", "x2"...
class ShipSection : public Behaviour {
public:
    // `text` is the label that shows the count.
    explicit ShipSection(Node* text) : text(text) {}

    void SetAmount(int32_t amount);
    int32_t GetAmount() const { return _amount; }
    void IncreaseAmount() { SetAmount(_amount + 1); }
    void DecreaseAmount() { SetAmount(_amount - 1); }
    void ResetAmount() { SetAmount(0); }

    void Start() override { SetAmount(_amount); }

    // The label.
    Node* text = nullptr;

private:
    int32_t _amount = 0;
};
