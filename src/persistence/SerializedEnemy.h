#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The saved form of one threat, a plain value record: its class and name, its activation
// faces, the crew dice on its mission by name and, for ships, its hit points and damage. The
// threats make and read it (EnemyData::SerializedEnemy); the saved game stores it as
// "EnemyData+SerializedEnemy". The members keep their stream order.
struct SerializedEnemy {
    std::string ClassName;
    std::string ThreatName;
    std::vector<int32_t> ActivationFaces;
    std::vector<std::string> MissionAssignedDice;
    int32_t HealthMax = 0;
    int32_t HealthCurrent = 0;
    int32_t Damage = 0;
    friend bool operator==(const SerializedEnemy&, const SerializedEnemy&) = default;
};
