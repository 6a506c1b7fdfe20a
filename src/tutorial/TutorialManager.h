#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "game/TutorialGates.h"
#include "persistence/CrewDieFace.h"
#include "platform/Behaviour.h"

class Engine;

// The game scene's tutorial: gates the game's buttons and timed flows and deals fixed crew
// and threat-die faces. Outside the tutorial every gate is open and no fixed face is dealt,
// except the faces a test queues on purpose (QueueShipFaces). The scripted steps come later;
// until then this manager is always open.
class TutorialManager : public Behaviour, public TutorialGates {
public:
    bool IsTutorialInProgress() const override;
    bool IsButtonAllowed(const std::string& name) const override;
    bool IsEventAllowed(Event ev) const override;
    // The next fixed crew face, removed from the list; none when the list is used up.
    std::optional<CrewDieFace> GetNextHardcodedShipFace() override;
    std::optional<int32_t> GetNextHardcodedThreatFace() override;

    // Appends fixed faces (the script runner's `next-faces`, tests).
    void QueueShipFaces(const std::vector<CrewDieFace>& faces);
    void QueueThreatFaces(const std::vector<int32_t>& faces);
    size_t PendingShipFaces() const { return _hardcodedShipFaces.size(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::deque<CrewDieFace> _hardcodedShipFaces;
    std::deque<int32_t> _hardcodedThreatFaces;
};
