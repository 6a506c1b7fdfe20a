#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "persistence/CrewDieFace.h"
#include "persistence/SerializedEnemy.h"
#include "platform/Routine.h"
#include "services/AudioMaster.h"
#include "threats/EnemyAwayMission.h"

class Enemy;
class Engine;
class GameController;
class ShipDie;
class ThreatArea;

// One card of the threat deck, in the deck or on the board. The concrete class is the
// threat's rule set (when it activates, what it does, what it blocks); this base holds what
// every threat shares and the protocol through which the threat area, the enemy phase and the
// crew side drive a threat. The virtual operations keep a fixed slot order (1 to 24 below).
class EnemyData {
public:
    enum class ThreatType : int32_t { External = 0, Internal = 1 };

    // The saved form of one threat, a plain value record.
    using SerializedEnemy = ::SerializedEnemy;

    // The empty mission, no name and no faces; the rest comes from a saved record.
    EnemyData();
    EnemyData(std::string aName, std::vector<int32_t> aActivationFaces);
    virtual ~EnemyData();
    EnemyData(const EnemyData&) = delete;
    EnemyData& operator=(const EnemyData&) = delete;

    // --- Virtual operations, in slot order --------------------------------------------------
    // 1. Whether the threat die may stay unrolled as far as this threat is concerned.
    virtual bool CanIgnoreThreatDie() const;
    // 2.
    virtual bool IsDefeated() const;

protected:
    // 3. The translated permanent-effect line; empty when the threat has none.
    virtual std::string GetEffectPermanent() const;
    // 4. The translated per-turn-effect line; empty when the threat has none.
    virtual std::string GetEffectPerTurn() const;
    // 5.
    virtual ThreatType GetThreatType() const = 0;
    // 6. The activation effect.
    virtual void ActivateImpl(GameController& gameController) = 0;
    // 7.
    virtual float GetActivationDurationImpl() const;
    // 8. An after-activation effect; true when something happened.
    virtual bool PostActivateImpl(GameController& gameController, int32_t activations);
    // 9. Runs when the threat is placed; ends at once by default.
    virtual Routine JustAppearedImpl(GameController& gameController);
    // 10.
    virtual bool ForcesThreatDieRerollImpl(int32_t dieResult);
    // 11.
    virtual bool WillActivateImpl(int32_t dieResult) const;
    // 12. Whether the threat die should show this threat's own face (last threat standing).
    virtual bool ShouldForceOwnResultImpl(GameController& gameController) const;
    // 13.
    virtual bool HasPostActivationEffects() const;
    // 14. Adds the class's own fields to a record being saved.
    virtual void FillSerializedInfo(SerializedEnemy& serializedEnemy) const;
    // 15. Takes the class's own fields back from a record.
    virtual void FillDeserializedInfo(const SerializedEnemy& serializedEnemy);
    // 16. The hit-point text; empty for threats without hit points.
    virtual std::string GetHealth() const;

public:
    // 17.
    virtual bool CanBeDamaged() const;
    // 18. Whether crew dice showing `face` can be given no action while this threat is here.
    virtual bool BlocksAssignmentOfFace(CrewDieFace face) const;
    // 19. Returns the damage actually dealt.
    virtual int32_t Damage(int32_t damage);
    // 20.
    virtual void UndoDamage(int32_t damage);

protected:
    // 21. The appear effect, 0.35 s after placement (not for threats restored on the board).
    virtual void OnAppear(GameController& gameController);

public:
    // 22.
    virtual void Heal(int32_t amount);
    // 23.
    virtual bool ForcesThreatDieReroll(int32_t dieResult);

protected:
    // 24. Runs when the threat leaves the board, however it leaves.
    virtual void OnDestroyed(GameController& gameController);

public:
    // --- Queries ----------------------------------------------------------------------------
    const std::string& GetName() const { return _name; }
    Enemy* GetView() const { return _enemy; }
    const std::vector<int32_t>& ActivationFaces() const { return _activationFaces; }
    bool IsInternal() const { return GetThreatType() == ThreatType::Internal; }
    ThreatType Type() const { return GetThreatType(); }
    bool IsInStasis() const { return _stasis; }
    // Whether Destroy has run and the removal step is pending (or done).
    bool IsDestroyPending() const { return _destroyPending; }
    bool WillActivate(int32_t dieResult) const;
    bool ShouldForceOwnResult(GameController& gameController) const;
    float GetActivationDuration() const { return GetActivationDurationImpl(); }
    bool CanBeStasisBeamed() const;
    bool CanBeAssignedToMission(CrewDieFace face) const;
    bool IsAssignedToMission(const ShipDie& die) const;
    const EnemyAwayMission& AwayMission() const { return _awayMission; }
    EnemyAwayMission& AwayMission() { return _awayMission; }
    // Set-only in spirit: whether the appear effect runs when the card has appeared.
    void SetShouldRunApperEffect(bool value) { _shouldRunApperEffect = value; }
    bool ShouldRunApperEffect() const { return _shouldRunApperEffect; }
    // The registered short class name ("EnemyShipRaidersData"); empty for an unknown class.
    std::string ClassName() const;
    // The translated texts of the card.
    std::string EffectPermanentText() const { return GetEffectPermanent(); }
    std::string EffectPerTurnText() const { return GetEffectPerTurn(); }
    std::string HealthText() const { return GetHealth(); }

    // --- Placement and the enemy phase (threat area) ----------------------------------------
    void SetView(Enemy* enemy, ThreatArea& threatArea);
    Routine JustAppeared(GameController& gameController);
    void OnAppearAnimationFinished();
    void DieRolled(int32_t dieResult);
    bool ResolveDie(int32_t dieResult, GameController& gameController);
    bool PostActivate(GameController& gameController, int32_t activations);
    void RoundFinished(int32_t dieNumber);
    // Refreshes the card: title, effect lines, hit points, type badge, stasis marker.
    void UpdateView();

    // --- Crew side --------------------------------------------------------------------------
    bool StasisBeam();
    void UndoStasisBeam();
    void AssignToMission(ShipDie& die);
    void UndoAssignToMission(ShipDie& die);
    // Takes the threat off the board: the card fades, and 0.2 s later (next frame with
    // animations off) the mission dice come back, OnDestroyed runs and the card is removed.
    // A second call while the removal is pending is ignored.
    void Destroy(bool countsTowardsAchievement);

    // --- Saved game -------------------------------------------------------------------------
    SerializedEnemy GenerateSerializedEnemy() const;
    // The threat of a record, or null when its class or one of its mission dice is unknown
    // (`findDie` answers a crew die by name, or null).
    static std::unique_ptr<EnemyData> DeserializeEnemy(
        const SerializedEnemy& serializedEnemy,
        const std::function<ShipDie*(const std::string&)>& findDie);

protected:
    // The engine of the board this threat is on, or null while it is in the deck.
    Engine* GetEngine() const;
    // Translations through the run's localization (the key itself without a board).
    std::string Translate(const std::string& tid) const;
    std::string TranslateDamage(int32_t damage) const;
    ThreatArea* GetThreatArea() const { return _threatArea; }
    // Put back on the board from a saved game: its arrival, and what the arrival did, had
    // already happened when the game was saved.
    bool IsRestoredOnBoard() const { return !_shouldRunApperEffect; }
    // Flashes the card, when there is one.
    void HighlightActivation();
    void PlaySound(AudioMaster::SoundId soundId) const;

    std::string _name;
    Enemy* _enemy = nullptr;
    std::vector<int32_t> _activationFaces;
    EnemyAwayMission _awayMission;
    bool _stasis = false;
    ThreatArea* _threatArea = nullptr;
    bool _shouldRunApperEffect = true;

private:
    Routine RemoveEnemy();
    bool _destroyPending = false;
};
