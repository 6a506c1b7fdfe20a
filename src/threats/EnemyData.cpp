/*
 * Drives a threat through its life: placement on a card, activation by the threat die, crew
 * actions against it, removal, and saving. The public methods hold the shared order of checks, log
 * scopes and card refreshes, and call virtual operations for what differs between threats; most
 * defaults here do nothing. SetView links the threat to its card and area, and until then the card
 * and engine helpers quietly do nothing or return plain keys. Removal is deferred: Destroy marks
 * the threat and starts a routine, which ends with the threat area dropping it.
 */
#include "threats/EnemyData.h"

#include <algorithm>

#include "game/EnemyTurnLog.h"
#include "game/GameController.h"
#include "persistence/GameSettings.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/LocalizationManager.h"
#include "services/Services.h"
#include "threats/Enemy.h"
#include "threats/EnemyRegistry.h"
#include "threats/ThreatArea.h"

EnemyData::EnemyData() = default;

EnemyData::EnemyData(std::string aName, std::vector<int32_t> aActivationFaces)
    : _name(std::move(aName)), _activationFaces(std::move(aActivationFaces)) {}

EnemyData::~EnemyData() = default;

// --- Defaults of the virtual operations -------------------------------------------------------

bool EnemyData::CanIgnoreThreatDie() const {
    // Without faces no roll can activate the threat, and in stasis WillActivate refuses every
    // roll.
    return _activationFaces.empty() || _stasis;
}
bool EnemyData::IsDefeated() const {
    // A class that can be defeated in another way has to override this, as the base looks at the
    // mission alone.
    return _awayMission.IsFulfilled();
}
std::string EnemyData::GetEffectPermanent() const {
    return {};
}
std::string EnemyData::GetEffectPerTurn() const {
    return {};
}
float EnemyData::GetActivationDurationImpl() const {
    return 0.6f;
}
bool EnemyData::PostActivateImpl(GameController&, int32_t) {
    // A class that overrides this should override HasPostActivationEffects too: CanBeStasisBeamed
    // relies on it for threats without activation faces.
    return false;
}
Routine EnemyData::JustAppearedImpl(GameController&) {
    co_return;
}
bool EnemyData::ForcesThreatDieRerollImpl(int32_t) {
    return false;
}
bool EnemyData::WillActivateImpl(int32_t) const {
    // This can only veto: WillActivate still requires a matching face and no stasis.
    return true;
}
bool EnemyData::ShouldForceOwnResultImpl(GameController&) const {
    return false;
}
bool EnemyData::HasPostActivationEffects() const {
    return false;
}
void EnemyData::FillSerializedInfo(SerializedEnemy&) const {}
void EnemyData::FillDeserializedInfo(const SerializedEnemy&) {}
std::string EnemyData::GetHealth() const {
    return {};
}
bool EnemyData::CanBeDamaged() const {
    return false;
}
bool EnemyData::BlocksAssignmentOfFace(ShipDie::Face) const {
    return false;
}
int32_t EnemyData::Damage(int32_t) {
    return 0;
}
void EnemyData::UndoDamage(int32_t) {}
void EnemyData::OnAppear(GameController&) {}
void EnemyData::Heal(int32_t) {}
bool EnemyData::ForcesThreatDieReroll(int32_t dieResult) {
    return ForcesThreatDieRerollImpl(dieResult);
}
void EnemyData::OnDestroyed(GameController&) {}

// --- Queries --------------------------------------------------------------------------------

bool EnemyData::WillActivate(int32_t dieResult) const {
    // With faces 2 and 4, a roll of 4 activates the threat unless its class refuses or it is in
    // stasis; a roll of 3 never does.
    return WillActivateImpl(dieResult) &&
           std::find(_activationFaces.begin(), _activationFaces.end(), dieResult) !=
               _activationFaces.end() &&
           !_stasis;
}

bool EnemyData::ShouldForceOwnResult(GameController& gameController) const {
    return ShouldForceOwnResultImpl(gameController);
}

bool EnemyData::CanBeStasisBeamed() const {
    // Stasis must have something to stop: an activation by die, or an after-activation effect,
    // which PostActivate skips in stasis.
    if (_stasis || IsDefeated()) return false;
    if (!_activationFaces.empty()) return true;
    return HasPostActivationEffects();
}

bool EnemyData::CanBeAssignedToMission(ShipDie::Face face) const {
    return _awayMission.CanBeAssigned(face);
}

bool EnemyData::IsAssignedToMission(const ShipDie& die) const {
    return _awayMission.IsDieAssigned(die);
}

std::string EnemyData::ClassName() const {
    return EnemyRegistry::NameOf(*this);
}

// --- Placement and the enemy phase ---------------------------------------------------------

void EnemyData::SetView(Enemy* enemy, ThreatArea& threatArea) {
    _enemy = enemy;
    // The area must be set before UpdateView, because translation reaches the engine through it.
    _threatArea = &threatArea;
    UpdateView();
    if (!_enemy) return;
    for (int32_t face : _activationFaces) _enemy->CreateDie6Face(face);
    _enemy->SetDieFacesVisible(!_activationFaces.empty());
    // Dice assigned before there was a card, as for a restored threat, show up as covered images
    // here.
    _awayMission.DrawRequirements(*_enemy);
}

Routine EnemyData::JustAppeared(GameController& gameController) {
    // The controller is told only after the whole effect has run, however many frames it takes.
    co_await JustAppearedImpl(gameController);
    gameController.OnThreatEffect();
}

void EnemyData::OnAppearAnimationFinished() {
    if (!_shouldRunApperEffect || !_threatArea) return;
    if (GameController* gameController = _threatArea->GetGameController()) {
        // The log scope lasts to the end of the block, so it spans the effect and the controller's
        // reaction to it.
        EnemyTurnLog::Scope told(gameController->TurnLog(), _name);
        OnAppear(*gameController);
        gameController->OnThreatEffect();
    }
}

void EnemyData::DieRolled(int32_t dieResult) {
    if (_enemy) _enemy->HighlightFace(dieResult);
}

bool EnemyData::ResolveDie(int32_t dieResult, GameController& gameController) {
    if (!WillActivate(dieResult)) return false;
    HighlightActivation();
    {
        // The inner block closes the log scope before the card is refreshed with the values the
        // effect left behind.
        EnemyTurnLog::Scope told(gameController.TurnLog(), _name);
        ActivateImpl(gameController);
    }
    UpdateView();
    return true;
}

bool EnemyData::PostActivate(GameController& gameController, int32_t activations) {
    EnemyTurnLog::Scope told(gameController.TurnLog(), _name);
    // The stasis test comes first, so the effect does not run at all in stasis. The card is
    // refreshed either way, but flashes only when something happened.
    if (_stasis || !PostActivateImpl(gameController, activations)) {
        UpdateView();
        return false;
    }
    HighlightActivation();
    UpdateView();
    return true;
}

void EnemyData::RoundFinished(int32_t dieNumber) {
    // Stasis lasts until the round ends, and the refresh below takes its marker off the card.
    _stasis = false;
    if (_enemy) _enemy->UnhighlightFaces(dieNumber);
    UpdateView();
}

void EnemyData::UpdateView() {
    if (!_enemy) return;
    Enemy::Content content;
    content.title = Translate(_name);
    content.effectPermanent = GetEffectPermanent();
    content.effectPerTurn = GetEffectPerTurn();
    content.health = GetHealth();
    content.internal = IsInternal();
    content.stasis = _stasis;
    _enemy->ShowContent(content);
}

// --- Crew side -----------------------------------------------------------------------------

bool EnemyData::StasisBeam() {
    if (_stasis) return false;
    _stasis = true;
    UpdateView();
    return true;
}

void EnemyData::UndoStasisBeam() {
    // Clears stasis unconditionally, so call it only to take back a StasisBeam that returned true.
    _stasis = false;
    UpdateView();
}

void EnemyData::AssignToMission(ShipDie& die) {
    _awayMission.Assign(die);
    // The die that completes a set starts the removal at once, and the defeat counts towards
    // achievements.
    if (_awayMission.IsFulfilled()) Destroy(true);
}

void EnemyData::UndoAssignToMission(ShipDie& die) {
    _awayMission.UndoAssign(die);
}

void EnemyData::Destroy(bool countsTowardsAchievement) {
    if (_destroyPending) return;
    // Set before the area is notified, so a Destroy call made from that notification returns at
    // once. The area hears of the defeat now, not after the fade.
    _destroyPending = true;
    if (countsTowardsAchievement && _threatArea) _threatArea->OnThreatDefeated(*this);
    if (!_enemy || !_threatArea) return;
    _enemy->PlayDisappearAnimation();
    Node& card = _enemy->GetNode();
    if (Engine* engine = card.GetEngine()) {
        engine->StartRoutine(card, RemoveEnemy());
    }
}

Routine EnemyData::RemoveEnemy() {
    Engine* engine = GetEngine();
    bool animations = engine && Services::Of(*engine).settings.GetValueBool(
                                    GameSettings::Setting::AnimationsActive);
    // The wait matches the card's fade, and is zero when animations are off or there is no engine.
    co_await WaitSeconds{animations ? Enemy::kDurationDisappear : 0.0f};
    // The dice go back while the threat still exists, and before OnDestroyed, so that effect finds
    // them already returned. The area pointer is then copied to a local for the final call, which
    // drops this object.
    _awayMission.ReturnAssignedDice();
    ThreatArea* threatArea = _threatArea;
    if (GameController* gameController = threatArea->GetGameController()) {
        EnemyTurnLog::Scope told(gameController->TurnLog(), _name);
        OnDestroyed(*gameController);
    }
    // The threat area drops this threat: nothing of it may be touched after this call.
    threatArea->RemoveEnemy(this);
}

// --- Saved game ----------------------------------------------------------------------------

EnemyData::SerializedEnemy EnemyData::GenerateSerializedEnemy() const {
    SerializedEnemy record;
    record.ClassName = ClassName();
    record.ThreatName = _name;
    record.ActivationFaces = _activationFaces;
    for (const ShipDie* die : _awayMission.AssignedDice()) {
        // Dice are saved by node name, which DeserializeEnemy hands to findDie to get them back.
        record.MissionAssignedDice.push_back(die->GetNode().Name());
    }
    record.HealthMax = 0;
    record.HealthCurrent = 0;
    record.Damage = 0;
    // Runs last so that a class can replace the zero hit points and damage set above.
    FillSerializedInfo(record);
    return record;
}

std::unique_ptr<EnemyData> EnemyData::DeserializeEnemy(
    const SerializedEnemy& serializedEnemy,
    const std::function<ShipDie*(const std::string&)>& findDie) {
    std::unique_ptr<EnemyData> enemy = EnemyRegistry::Create(serializedEnemy.ClassName);
    if (!enemy) return nullptr;
    enemy->_name = serializedEnemy.ThreatName;
    enemy->_activationFaces = serializedEnemy.ActivationFaces;
    // Resolve every die first, so that an unknown name changes no die's state.
    std::vector<ShipDie*> dice;
    for (const std::string& name : serializedEnemy.MissionAssignedDice) {
        // An empty findDie counts as an unknown die, so a record with mission dice then yields
        // null.
        ShipDie* die = findDie ? findDie(name) : nullptr;
        if (!die) return nullptr;
        dice.push_back(die);
    }
    // Assigning also puts the dice in state Mission. The class's own fields are read only
    // afterwards, so they are not yet restored during these calls.
    for (ShipDie* die : dice) enemy->AssignToMission(*die);
    enemy->FillDeserializedInfo(serializedEnemy);
    return enemy;
}

// --- Helpers -------------------------------------------------------------------------------

Engine* EnemyData::GetEngine() const {
    if (!_threatArea) return nullptr;
    return _threatArea->GetNode().GetEngine();
}

std::string EnemyData::Translate(const std::string& tid) const {
    Engine* engine = GetEngine();
    if (!engine) return tid;
    return Services::Of(*engine).Localization().Translate(tid);
}

std::string EnemyData::TranslateDamage(int32_t damage) const {
    Engine* engine = GetEngine();
    // Without a board the bare key is returned and the damage number is left out.
    if (!engine) return "tid.enemy_effect.damage";
    return Services::Of(*engine).Localization().TranslateFormat("tid.enemy_effect.damage", damage);
}

void EnemyData::HighlightActivation() {
    if (_enemy) _enemy->HighlightEnemyActivation();
}

void EnemyData::PlaySound(AudioMaster::SoundId soundId) const {
    if (Engine* engine = GetEngine()) AudioMaster::Play(*engine, soundId);
}
