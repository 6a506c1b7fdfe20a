#include <gtest/gtest.h>

#include <map>
#include <random>

#include "game/ActionsHarness.h"
#include "services/SceneNames.h"
#include "threats/Enemy.h"

// A seeded property test: from many positions reached by playing real games with the full
// threat deck, a random legal action made by taps and then taken back leaves the game exactly
// as it was (dice, hull, shields, threats, statistics, sections).
namespace {

class RandomPlayTest : public ActionsHarness {
protected:
    // Taps `node` through the hit test, as a finger would; false when something covers it.
    bool TapNode(Node& node) {
        Node* button = &node;
        while (button && !button->button) button = button->Parent();
        Vec2 centre = node.WorldRect().Center();
        if (!button || engine().TapTarget(centre) != button) return false;
        engine().QueueInput({InputEvent::Kind::PointerDown, centre});
        engine().QueueInput({InputEvent::Kind::PointerUp, centre});
        engine().Tick(kStep);
        return true;
    }
    template <class T>
    T& Pick(std::vector<T>& items) {
        std::uniform_int_distribution<size_t> pick(0, items.size() - 1);
        return items[pick(_rng)];
    }
    bool Chance(double p) { return std::bernoulli_distribution(p)(_rng); }
    void Settle() {
        Tick(0.6f);
        RunUntil([this] {
            return Controller().IsGameEnded() ||
                   Controller().Phase() != GameController::PhaseState::PlayerRolling;
        });
        Tick(0.3f);
    }
    bool Assigning() {
        return !Controller().IsGameEnded() &&
               Controller().Phase() == GameController::PhaseState::PlayerAssign;
    }
    void AnswerYes() {
        if (Node* yes = Find("ButtonYes")) TapNode(*yes);
        Tick(0.3f);
    }

    // Picks targets (or cancels) until the die's targeting state is over.
    void FinishTargeting() {
        for (int guard = 0; guard < 12 && StateName() != "GameInteractionStateAssign"; ++guard) {
            if (!Assigning()) return;
            if (Chance(0.1) && Prompt()) {
                if (Node* cancel = Find(SelectionPrompt::kButtonCancelName)) TapNode(*cancel);
                Tick(0.3f);
                continue;
            }
            if (StateName() == "GameInteractionStateChangeDie") {
                std::vector<ShipDie*> dice;
                for (ShipDie* die : Controller().diceArea()->dice) {
                    if (die->IsInteractable()) dice.push_back(die);
                }
                if (dice.empty()) return;
                TapNode(Pick(dice)->GetNode());
                Tick(0.3f);
                auto* faces =
                    dynamic_cast<DieFaceSelector*>(Controller().GetPopupController()->TopPopup());
                if (!faces) continue;
                TapNode(Pick(faces->dice)->GetNode());
                Tick(0.3f);
                // The follow-up popup of the changed die is left unused.
                if (Selector()) {
                    Back();
                    Tick(0.3f);
                }
                continue;
            }
            // The targets a finger can reach (a card scrolled out of the window cannot be).
            std::vector<Node*> cards;
            for (const auto& enemy : ThreatsArea().Enemies()) {
                Enemy* view = enemy->GetView();
                if (!view || !view->IsInteractable()) continue;
                Node* button = view->GetViews().button;
                if (engine().TapTarget(button->WorldRect().Center()) == button) {
                    cards.push_back(button);
                }
            }
            if (cards.empty()) {
                Node* cancel = Find(SelectionPrompt::kButtonCancelName);
                if (!cancel) return;
                TapNode(*cancel);
                Tick(0.3f);
                continue;
            }
            TapNode(*Pick(cards));
            Tick(0.1f);
        }
    }

    // One random legal action by taps; false when no die can be tapped.
    bool RandomAction() {
        std::vector<ShipDie*> dice;
        for (ShipDie* die : Controller().diceArea()->dice) {
            if (die->IsInteractable()) dice.push_back(die);
        }
        if (dice.empty()) return false;
        ShipDie& die = *Pick(dice);
        if (!TapNode(die.GetNode())) return false;
        Tick(0.3f);
        if (die.GetState() == State::Mission) {
            AnswerYes();  // called back for the next round
            return true;
        }
        DieActionSelector* selector = Selector();
        if (!selector) return false;
        std::vector<DieAction*> rows;
        for (DieAction* row : selector->ActionSelectors()) {
            if (row->available) rows.push_back(row);
        }
        // Discarding is rarer than acting, so positions go somewhere.
        if (rows.size() > 1 && rows.back()->tid == "tid.die_action.discard" && !Chance(0.15)) {
            rows.pop_back();
        }
        DieAction& row = *Pick(rows);
        TapNode(row.GetNode());
        Tick(0.3f);
        if (!OpenPopups().empty() && OpenPopups().back() == "YesNo") AnswerYes();
        FinishTargeting();
        Settle();
        return true;
    }

    void EndTurn() {
        if (!CanTap("InteractButton")) {
            std::string popups;
            for (auto& p : OpenPopups()) popups += p + " ";
            ADD_FAILURE() << "stuck: state " << StateName() << " popups " << popups << " phase "
                          << GameController::PhaseName(Controller().Phase());
            return;
        }
        Tap("InteractButton");
        Tick(0.3f);
        if (!OpenPopups().empty() && OpenPopups().back() == "YesNo") AnswerYes();
        RunUntil(
            [this] {
                return Controller().IsGameEnded() ||
                       Controller().Phase() == GameController::PhaseState::PlayerRoll;
            },
            60.0f);
        Tick(0.5f);
    }

    std::mt19937 _rng;
    int _checked = 0;
    std::map<std::string, int> _kinds;
};

TEST_F(RandomPlayTest, EveryUndoableActionIsTakenBackExactly) {
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        runtime.reset();
        device = std::make_unique<TestPlatform>(seed * 7919u);
        _rng.seed(seed);
        LoadScene(SceneNames::kGamePhone);
        ASSERT_TRUE(RunUntil([this] { return CanTap("InteractButton"); }, 20.0f));
        Tick(4.5f);

        for (int round = 0; round < 10 && !Controller().IsGameEnded(); ++round) {
            Tap("InteractButton");
            Settle();
            // Threats drawn by scanners finish their appear effects (Friendly Fire takes 4 s)
            // before the position is used.
            Tick(4.5f);
            for (int step = 0; step < 10 && Assigning(); ++step) {
                Snapshot before = Take();
                int32_t records = Undo().LastActionsCount();
                if (!RandomAction()) break;
                if (!Assigning() || StateName() != "GameInteractionStateAssign") continue;
                bool recorded = Undo().LastActionsCount() == records + 1 &&
                                Undo().CanUndoLastAction() == UndoManager::CantUndoReason::None;
                if (!recorded || !Chance(0.6)) continue;
                std::string action = Undo().GetButtonText();
                Undo().UndoLastAction();
                Settle();
                ASSERT_EQ(Take(), before) << "after " << action << " in round " << round;
                ++_checked;
                ++_kinds[action];
            }
            if (Assigning()) EndTurn();
        }
    }
    // The positions really were varied: many undos were checked.
    EXPECT_GT(_checked, 60);
    EXPECT_GE(_kinds.size(), 8u);
}

}  // namespace
