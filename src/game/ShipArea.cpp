/*
 * Maps die faces to crew sections and passes counts and damage on to the section or indicators
 * concerned. The damage and repair amounts come from the counts, so they must be read before the
 * die in hand is counted, or the first one would already be worth 2.
 */
#include "game/ShipArea.h"

#include "game/Indicators.h"
#include "game/ShipSection.h"

ShipArea::ShipArea(const Views& views)
    : indicators(views.indicators),
      sectionCommanders(views.sectionCommanders),
      sectionTactical(views.sectionTactical),
      sectionMedical(views.sectionMedical),
      sectionScience(views.sectionScience),
      sectionEngineering(views.sectionEngineering) {
    // Absent sections are stored as null, so readers of the map check the pointer as well as the
    // key.
    _sections[ShipDie::Face::Commander] = sectionCommanders;
    _sections[ShipDie::Face::Tactical] = sectionTactical;
    _sections[ShipDie::Face::Medical] = sectionMedical;
    _sections[ShipDie::Face::Science] = sectionScience;
    _sections[ShipDie::Face::Engineering] = sectionEngineering;
}

ShipSection* ShipArea::GetSection(ShipDie::Face face) const {
    auto it = _sections.find(face);
    return it == _sections.end() ? nullptr : it->second;
}

void ShipArea::OnDieUsed(ShipDie::Face face) {
    if (ShipSection* section = GetSection(face)) section->IncreaseAmount();
}

void ShipArea::UndoDieUsed(ShipDie::Face face) {
    if (ShipSection* section = GetSection(face)) section->DecreaseAmount();
}

void ShipArea::ResetAmounts() {
    for (auto& [face, section] : _sections) {
        if (section) section->ResetAmount();
    }
}

bool ShipArea::DamagePlayer(int32_t damage, bool ignoresShields) {
    // Without indicators the damage goes nowhere and the answer is false.
    return indicators && indicators->DamagePlayer(damage, ignoresShields);
}

int32_t ShipArea::GetAmount(ShipDie::Face face) const {
    ShipSection* section = GetSection(face);
    return section ? section->GetAmount() : 0;
}

int32_t ShipArea::GetAmountToDamage() const {
    // A count of 0 gives 1; 1 gives 2, and so does 3.
    return GetAmount(ShipDie::Face::Tactical) >= 1 ? 2 : 1;
}

int32_t ShipArea::GetAmountToRepair() const {
    return GetAmount(ShipDie::Face::Engineering) >= 1 ? 2 : 1;
}
