#pragma once

#include <cstdint>

// The face a crew die shows and the state it is in: plain values that the rules, the tutorial,
// the threats' missions and the saved game share without needing the die itself (ShipDie
// names them ShipDie::Face and ShipDie::State). The numbers are those a saved die keeps.
enum class CrewDieFace : int32_t {
    Commander = 0,
    Engineering = 1,
    Medical = 2,
    Science = 3,
    Tactical = 4,
    Scanner = 5,
    None = 6,
};
inline constexpr int32_t kCrewDieFaceCount = 7;

enum class CrewDieState : int32_t {
    None = 0,
    Used = 1,
    Infirmary = 2,
    Scanner = 3,
    Mission = 4,
    Distracted = 5,
};
inline constexpr int32_t kCrewDieStateCount = 6;
