#pragma once

#include "platform/Behaviour.h"

// Opens and closes the keyboard help (KeyboardHelp) when F1 or '?' is pressed; the tutorial,
// which leads the player step by step, keeps it shut.
class KeyboardHelpKey : public Behaviour {
public:
    void Update(float dt) override;
};
