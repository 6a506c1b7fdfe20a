#include "tutorial/TutorialManager.h"

#include "platform/Engine.h"
#include "services/Services.h"

bool TutorialManager::IsTutorialInProgress() const {
    return false;
}

bool TutorialManager::IsButtonAllowed(const std::string&) const {
    return true;
}

bool TutorialManager::IsEventAllowed(Event) const {
    return true;
}

std::optional<CrewDieFace> TutorialManager::GetNextHardcodedShipFace() {
    if (_hardcodedShipFaces.empty()) return std::nullopt;
    CrewDieFace face = _hardcodedShipFaces.front();
    _hardcodedShipFaces.pop_front();
    return face;
}

std::optional<int32_t> TutorialManager::GetNextHardcodedThreatFace() {
    if (_hardcodedThreatFaces.empty()) return std::nullopt;
    int32_t face = _hardcodedThreatFaces.front();
    _hardcodedThreatFaces.pop_front();
    return face;
}

void TutorialManager::QueueShipFaces(const std::vector<CrewDieFace>& faces) {
    _hardcodedShipFaces.insert(_hardcodedShipFaces.end(), faces.begin(), faces.end());
}

void TutorialManager::QueueThreatFaces(const std::vector<int32_t>& faces) {
    _hardcodedThreatFaces.insert(_hardcodedThreatFaces.end(), faces.begin(), faces.end());
}

void TutorialManager::OnEnable() {
    if (GetNode().GetEngine()) Services::Of(GetEngine()).tutorialManager = this;
}

void TutorialManager::OnDisable() {
    if (!GetNode().GetEngine()) return;
    Services& services = Services::Of(GetEngine());
    if (services.tutorialManager == this) services.tutorialManager = nullptr;
}
