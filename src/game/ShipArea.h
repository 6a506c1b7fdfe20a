#pragma once

#include <cstdint>
#include <map>

#include "game/ShipDie.h"
#include "platform/Behaviour.h"

class Indicators;
class ShipSection;

// The ship panel: the hull and shields (Indicators) and the five crew sections, which count
// the dice of each face used on the ship this round. Later Tactical and Engineering dice of a
// round count double.
class ShipArea : public Behaviour {
public:
    struct Views {
        Indicators* indicators = nullptr;
        ShipSection* sectionCommanders = nullptr;
        ShipSection* sectionTactical = nullptr;
        ShipSection* sectionMedical = nullptr;
        ShipSection* sectionScience = nullptr;
        ShipSection* sectionEngineering = nullptr;
    };

    ShipArea() = default;
    explicit ShipArea(const Views& views);

    // The face's section count up or down by one; nothing for a face without a section.
    void OnDieUsed(ShipDie::Face face);
    void UndoDieUsed(ShipDie::Face face);
    // Every section back to 0 (start of a player phase).
    void ResetAmounts();
    // Passed to the indicators; true when the hull is 0 afterwards.
    bool DamagePlayer(int32_t damage, bool ignoresShields);
    // The section's count; 0 for a face without a section.
    int32_t GetAmount(ShipDie::Face face) const;
    // 2 once a Tactical (Engineering) die was counted this round, else 1.
    int32_t GetAmountToDamage() const;
    int32_t GetAmountToRepair() const;

    Indicators* GetIndicators() const { return indicators; }
    ShipSection* GetSection(ShipDie::Face face) const;
    const std::map<ShipDie::Face, ShipSection*>& Sections() const { return _sections; }

    Indicators* indicators = nullptr;
    ShipSection* sectionCommanders = nullptr;
    ShipSection* sectionTactical = nullptr;
    ShipSection* sectionMedical = nullptr;
    ShipSection* sectionScience = nullptr;
    ShipSection* sectionEngineering = nullptr;

private:
    std::map<ShipDie::Face, ShipSection*> _sections;
};
