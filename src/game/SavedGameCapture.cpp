/*
 * Gathers the record part by part from the live areas; where the threat area, the indicators or
 * the dice row is absent, the matching fields keep the record's defaults.
 */
#include "game/SavedGameCapture.h"

#include "game/DiceArea.h"
#include "game/GameController.h"
#include "game/Indicators.h"
#include "game/ShipArea.h"
#include "game/ShipDie.h"
#include "platform/Engine.h"
#include "platform/Platform.h"
#include "services/Services.h"
#include "threats/ThreatArea.h"

SerializedGame SavedGameCapture::Capture(GameController& gameController) {
    Engine& engine = gameController.GetEngine();
    SerializedGame game;
    game.RandomState = engine.GetPlatform().random.GetState();
    if (ThreatArea* threats = gameController.threatArea()) {
        game.RoundNumber = threats->Round();
        game.TotalEnemies = threats->TotalEnemies();
        game.EnemiesActive = threats->SerializeActiveEnemies();
        game.EnemiesPending = threats->SerializePendingEnemies();
        game.SuddenDeath = threats->SuddenDeath();
    }
    ShipArea* ship = gameController.shipArea();
    // Null both without a ship panel and with a panel that has no indicators.
    if (Indicators* indicators = ship ? ship->GetIndicators() : nullptr) {
        game.ShipHpHull = indicators->HpHull();
        game.ShipHpShield = indicators->HpShield();
        game.ShieldOnline = indicators->GetShieldsOnline();
    }
    game.Difficulty = Services::Of(engine).settings.GetDifficulty();
    game.GameStats = gameController.GameStatsShared();
    if (DiceArea* dice = gameController.diceArea()) {
        // Row order matters: SavedGameCheck takes "ShipDie01" as entry 0 and "ShipDie06" as entry
        // 5, and accepts exactly six entries. The row must hold no null here.
        for (const ShipDie* die : dice->dice)
            game.ShipDice.emplace_back(die->GetFace(), die->GetState());
    }
    return game;
}
