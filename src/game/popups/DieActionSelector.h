#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Math.h"

class DieAction;
class EnemyData;
class GameController;
class Node;
class ShipDie;

// The die action popup: the face of the tapped die and one row for everything a die of that
// face may do, greyed out with the reason when it cannot be done now. Choosing a row uses the
// die and runs the action. The class-level rules also tell the turn loop whether a die still
// counts as pending.
class DieActionSelector : public Behaviour {
public:
    // Why an action cannot be done now: the reason's key and its translated text (which, for a
    // blocking threat, names the threat).
    struct Unavailable {
        std::string tid;
        std::string text;
    };
    // An availability rule answers nothing when the action is possible.
    using Reason = std::optional<Unavailable>;
    using Rule = Reason (*)(const ShipDie& shipDie, GameController& gameController);

    static constexpr Color kColorAvailable = Color::FromRgba8(255, 255, 255, 255);
    static constexpr Color kColorUnavailable = Color::FromRgba8(255, 255, 255, 127);
    static constexpr const char* kNodeName = "DieActionSelectorPopup";
    // Rows are named kRowName followed by their place from 01; the tutorial allows them by it.
    static constexpr const char* kRowName = "DieActionSelector";
    // Which of the six crew dice the popup acts for: a line under the face's name and a
    // little row of six marks with that die's one lit.
    static constexpr const char* kWhichDieName = "DieActionSelectorWhichDie";
    static constexpr const char* kDieMarksName = "DieActionSelectorDieMarks";
    // Row n (from 1) sits kRowSpacing * n + kRowOffset below the top of the rows' panel.
    static constexpr float kRowSpacing = 70.0f;
    static constexpr float kRowOffset = 10.0f;

    // The template PopupPaths::DieActionSelector: builds the popup inside `slot`.
    static Behaviour* BuildTemplate(Node& slot);

    // --- Rules (class-level) ----------------------------------------------------------------
    // A die that can still do something other than being discarded.
    static bool CanDoAnything(const ShipDie& shipDie, GameController& gameController);
    // A threat that blocks the die's face makes every rule of that face unavailable (its
    // mission too, unless that threat's own mission could take the die).
    static Reason CanBeAssigned(const ShipDie& shipDie, GameController& gameController,
                                Rule detailCallback);
    static Reason CanRerollWithCommander(const ShipDie& shipDie, GameController& gameController);
    static Reason CanDamageWithTactics(const ShipDie& shipDie, GameController& gameController);
    static Reason CanReturnFromInfirmary(const ShipDie& shipDie, GameController& gameController);
    static Reason CanReturnScanners(const ShipDie& shipDie, GameController& gameController);
    static Reason CanRechargeShields(const ShipDie& shipDie, GameController& gameController);
    static Reason CanStasisBeam(const ShipDie& shipDie, GameController& gameController);
    static Reason CanRepairHull(const ShipDie& shipDie, GameController& gameController);
    static Reason CanGoToMission(const ShipDie& shipDie, GameController& gameController);

    // --- The popup --------------------------------------------------------------------------
    ~DieActionSelector() override;
    void SetGameController(GameController& controller) { gameController = &controller; }
    // Fills the popup for `die`: its picture, its name and its rows.
    void DiePressed(ShipDie& die);
    EnemyData* GetSingleTargetForAttack() const;
    EnemyData* GetSingleTargetForStasisBeam() const;
    EnemyData* GetSingleTargetForMission() const;
    // The die is taken for the chosen action.
    void DieUsed();
    void Hide();
    void AddActionSelector(const std::string& tid, std::optional<int32_t> amount,
                           const Reason& unavailable, EnemyData* singleTarget,
                           std::function<void()> callback, bool askConfirmation);
    const std::vector<DieAction*>& ActionSelectors() const { return _actionSelectors; }
    ShipDie* GetShipDie() const { return shipDie; }
    // The die's place in the crew row from 1 (its name "ShipDie03" gives 3); 0 when its name
    // carries none.
    static int32_t DieNumber(const ShipDie& die);

    // The view objects, set by the template.
    Node* panel = nullptr;
    Node* image = nullptr;
    Node* title = nullptr;
    Node* whichDie = nullptr;
    Node* dieMarks = nullptr;
    GameController* gameController = nullptr;
    ShipDie* shipDie = nullptr;

private:
    void OnRowPressed(DieAction& row);
    void RunCommonStep(const std::function<void()>& callback);
    void ResizeToRows();

    std::vector<DieAction*> _actionSelectors;
    Node* _frame = nullptr;
    bool _chosen = false;
    // Lets a confirmation that outlives this popup find out that it is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
