#pragma once

#include <cstdint>
#include <functional>

// How a host program embeds one combat of this game: the threats on the board at the start,
// the further threats in the deck, and what to call at the end instead of the result popup.
// The game only reads it.
struct ZelvoCombatData {
    int32_t StartingThreats = 0;
    int32_t AdditionalThreats = 0;
    std::function<void()> CallbackVictory;
    std::function<void()> CallbackDefeat;
};
