#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "persistence/CrewDieFace.h"

class EnemyData;

// What the game asks of the tutorial: whether a button or a point of the game's flow is open
// yet, and the fixed faces it deals. The tutorial sits above the game and drives it, so the
// game knows it only through these gates; outside a tutorial every gate is open.
class TutorialGates {
public:
    // The points of the game's flow a tutorial step can hold back.
    enum class Event : int32_t {
        SpawnScannerThreats = 0,
        StartEnemyPhase = 1,
        RollEnemyDie = 2,
        HighlightEnemy = 3,
        ActivateEnemy = 4,
        FinishEnemyPhase = 5,
        None = 6,
    };

    virtual ~TutorialGates() = default;

    virtual bool IsTutorialInProgress() const = 0;
    virtual bool IsButtonAllowed(const std::string& name) const = 0;
    virtual bool IsEventAllowed(Event ev) const = 0;
    // The next fixed crew face, removed from the list; none when the list is used up.
    virtual std::optional<CrewDieFace> GetNextHardcodedShipFace() = 0;
    virtual std::optional<int32_t> GetNextHardcodedThreatFace() = 0;
    // A new copy of the tutorial's threat deck, in deck order (a tutorial game draws it).
    virtual std::vector<std::unique_ptr<EnemyData>> TutorialDeck() const = 0;
};
