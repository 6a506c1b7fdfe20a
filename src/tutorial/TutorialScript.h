#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "persistence/CrewDieFace.h"

class EnemyData;
class TutorialStep;

// The tutorial's content: its steps in order, the fixed crew and threat-die faces that make
// the first four rounds play out the same way every time, and its threat deck.
class TutorialScript {
public:
    static constexpr int32_t kStepCount = 168;

    static std::vector<std::unique_ptr<TutorialStep>> Steps();
    // Dealt one per rolling crew die, in the order the dice roll ("ShipDie01" first).
    static std::vector<CrewDieFace> ShipFaces();
    // Dealt one per roll of the threat die.
    static std::vector<int32_t> ThreatFaces();
    // In deck order; a new game starts with the first two on the board.
    static std::vector<std::unique_ptr<EnemyData>> Deck();
};
