#include "threats/internal/EnemyBoostMoraleData.h"

#include "game/DiceArea.h"
#include "game/GameController.h"
#include "services/AudioMaster.h"

EnemyBoostMoraleData::EnemyBoostMoraleData() : EnemyData("tid.enemy.boostmorale", {6}) {}

std::string EnemyBoostMoraleData::GetEffectPerTurn() const {
    return Translate("tid.enemy_effect.boostmorale");
}
EnemyData::ThreatType EnemyBoostMoraleData::GetThreatType() const {
    return ThreatType::Internal;
}
void EnemyBoostMoraleData::ActivateImpl(GameController& gameController) {
    // The controller's return plays the ReturnScanner sound itself; without a locked scanner
    // the sound is still heard and nothing else happens.
    bool anyScanner = false;
    if (DiceArea* diceArea = gameController.diceArea()) {
        anyScanner = diceArea->GetDiceInState(ShipDie::State::Scanner) > 0;
    }
    if (anyScanner) {
        gameController.ReturnScanner(nullptr, nullptr);
    } else {
        PlaySound(AudioMaster::SoundId::ReturnScanner);
    }
    Destroy(true);
}
