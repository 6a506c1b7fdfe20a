/*
 * Turns what a threat did to the ship and the crew into short translated entries by comparing two
 * snapshots, one taken when a scope opens and one when it closes. Scope calls Begin and End, which
 * share a depth counter so that just the outermost pair measures. End builds the entry, Add stores
 * it and Show rebuilds the label from the whole list. A drawn threat needs no comparison and goes
 * straight to Add. Without an engine or a game context a text falls back to its raw key, and a
 * drawn threat is not logged.
 */
#include "game/EnemyTurnLog.h"

#include "game/DiceArea.h"
#include "game/GameController.h"
#include "game/Indicators.h"
#include "game/ShipArea.h"
#include "game/ShipDie.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/LocalizationManager.h"
#include "services/Services.h"

namespace {
// Between two entries on the line.
constexpr const char* kSeparator = " \u00B7 ";
}  // namespace

EnemyTurnLog::Scope::Scope(EnemyTurnLog* log, std::string sourceKey) : _log(log) {
    if (_log) _log->Begin(std::move(sourceKey));
}

EnemyTurnLog::Scope::~Scope() {
    if (_log) _log->End();
}

EnemyTurnLog::Snapshot EnemyTurnLog::Take() const {
    Snapshot s;
    // With no controller both snapshots hold the defaults, so End finds no difference and adds
    // nothing.
    if (!_gameController) return s;
    if (ShipArea* ship = _gameController->shipArea(); ship && ship->GetIndicators()) {
        const Indicators& bars = *ship->GetIndicators();
        s.hull = bars.HpHull();
        s.shield = bars.HpShield();
        s.shieldsOnline = bars.GetShieldsOnline();
    }
    if (DiceArea* area = _gameController->diceArea()) {
        for (const ShipDie* die : area->dice) {
            s.infirmary += die->GetState() == ShipDie::State::Infirmary;
            s.distracted += die->GetState() == ShipDie::State::Distracted;
        }
    }
    return s;
}

void EnemyTurnLog::Begin(std::string sourceKey) {
    // A nested scope only raises the depth. The outer name and snapshot stay, so its changes are
    // told once, under the outer source.
    if (_depth++ > 0) return;
    _source = std::move(sourceKey);
    _before = Take();
}

void EnemyTurnLog::End() {
    // The test for zero comes first, so an End without a Begin cannot take the depth below zero.
    if (_depth == 0 || --_depth > 0) return;
    const Snapshot after = Take();
    Entry entry{Translate(_source), {}};
    // Shields knocked offline lose their points without a hit.
    const bool wentOffline = _before.shieldsOnline && !after.shieldsOnline;
    if (wentOffline) entry.parts.push_back(Format("tid.enemy_log.shields_offline", 0));
    // A gain counts as 0, so a repair does not hide a loss elsewhere. Shield 3 to 1 and hull 8 to
    // 7 give 2 + 1 = 3 damage.
    const int32_t shieldLost = wentOffline ? 0 : std::max(_before.shield - after.shield, 0);
    const int32_t damage = shieldLost + std::max(_before.hull - after.hull, 0);
    if (damage > 0) entry.parts.push_back(Format("tid.enemy_log.damage", damage));
    // This is the net change: one die in and another out within the same scope cancel, and nothing
    // is told.
    if (after.infirmary > _before.infirmary) {
        entry.parts.push_back(
            Format("tid.enemy_log.infirmary", after.infirmary - _before.infirmary));
    }
    if (after.distracted > _before.distracted) {
        entry.parts.push_back(
            Format("tid.enemy_log.distracted", after.distracted - _before.distracted));
    }
    if (!entry.parts.empty()) Add(std::move(entry));
}

void EnemyTurnLog::OnThreatDrawn(const std::string& nameKey, bool byScanners) {
    Engine* engine = GetNode().GetEngine();
    if (!engine || !engine->GameContext()) return;
    Add({{},
         {Services::Of(*engine).Localization().TranslateFormat(
             byScanners ? "tid.enemy_log.scanners" : "tid.enemy_log.drawn", Translate(nameKey))}});
}

std::vector<std::string> EnemyTurnLog::Entries() const {
    std::vector<std::string> out;
    for (const Entry& entry : _entries) {
        std::string what;
        for (const std::string& part : entry.parts) what += (what.empty() ? "" : ", ") + part;
        out.push_back(entry.source.empty() ? what : entry.source + ": " + what);
    }
    return out;
}

void EnemyTurnLog::Clear() {
    _entries.clear();
    Show();
}

void EnemyTurnLog::Add(Entry entry) {
    _entries.push_back(std::move(entry));
    Show();
}

std::string EnemyTurnLog::Format(const std::string& tid, int32_t count) const {
    Engine* engine = GetNode().GetEngine();
    if (!engine || !engine->GameContext()) return tid;
    return Services::Of(*engine).Localization().TranslateFormat(tid, count);
}

void EnemyTurnLog::Show() {
    if (!_text) return;
    std::string line;
    for (const std::string& entry : Entries()) {
        if (!line.empty()) line += kSeparator;
        line += entry;
    }
    if (!_text->graphic) _text->graphic.emplace();
    _text->graphic->text = line;
    GetNode().SetActive(!line.empty());
}

std::string EnemyTurnLog::Translate(const std::string& tid) const {
    Engine* engine = GetNode().GetEngine();
    if (!engine || !engine->GameContext()) return tid;
    return Services::Of(*engine).Localization().Translate(tid);
}
