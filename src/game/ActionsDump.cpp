/*
 * Gathers what the player can do right now into one JSON object, reading the controller's undo
 * manager, selection prompt and popup stack. AddTo finds the controller in the scene and merges
 * the result of Build into a larger dump. The undo and prompt keys are present in each result,
 * while dieActions and faceSelector appear only while such a popup is open, so a reader must test
 * for those two keys.
 */
#include "game/ActionsDump.h"

#include "game/GameController.h"
#include "game/ShipDie.h"
#include "game/actions/UndoManager.h"
#include "game/popups/DieAction.h"
#include "game/popups/DieActionSelector.h"
#include "game/popups/DieFaceSelector.h"
#include "game/popups/SelectionPrompt.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "ui/PopupController.h"

nlohmann::json ActionsDump::Build(GameController& gameController) {
    nlohmann::json out = nlohmann::json::object();
    UndoManager& undo = gameController.GetUndoManager();
    // CanUndoLastAction yields a reason value rather than a yes or no, so the entry is written
    // even when nothing can be undone.
    out["undo"] = {{"reason", UndoManager::ReasonName(undo.CanUndoLastAction())},
                   {"key", undo.GetButtonTextKey()},
                   {"text", undo.GetButtonText()},
                   {"count", undo.LastActionsCount()}};

    SelectionPrompt* prompt = gameController.CurrentSelectionPrompt();
    out["prompt"] = prompt ? nlohmann::json{{"text", prompt->TextShown()},
                                            {"toggle", prompt->ToggleVisible()},
                                            {"focus", prompt->ToggleOn()}}
                           : nlohmann::json(nullptr);

    // An open die action popup or face selector is reported wherever it is in the stack (a
    // confirmation may stand over it); the topmost of each when there are several.
    PopupController* popups = gameController.GetPopupController();
    // Each later match overwrites the earlier one, so the last popup of each kind in the list
    // wins.
    DieActionSelector* selector = nullptr;
    DieFaceSelector* faces = nullptr;
    if (popups) {
        for (Behaviour* popup : popups->OpenPopups()) {
            if (auto* actions = dynamic_cast<DieActionSelector*>(popup)) selector = actions;
            if (auto* faceSelector = dynamic_cast<DieFaceSelector*>(popup)) faces = faceSelector;
        }
    }
    if (selector) {
        // Starting from an explicit array makes a popup without rows dump as an empty list instead
        // of null.
        nlohmann::json rows = nlohmann::json::array();
        for (const DieAction* row : selector->ActionSelectors()) {
            rows.push_back({{"name", row->GetNode().Name()},
                            {"label", row->tid},
                            {"available", row->available},
                            {"reason", row->reasonTid.empty() ? nlohmann::json(nullptr)
                                                              : nlohmann::json(row->reasonTid)},
                            {"text", row->label}});
        }
        ShipDie* die = selector->GetShipDie();
        out["dieActions"] = {{"die", die ? die->GetNode().Name() : std::string()}, {"rows", rows}};
    }
    if (faces) {
        ShipDie* die = faces->DieToChange();
        out["faceSelector"] = {{"die", die ? die->GetNode().Name() : std::string()},
                               {"followUp", faces->ShowNextAction()}};
    }
    return out;
}

void ActionsDump::AddTo(Engine& engine, nlohmann::json& out) {
    Node* root = engine.Root();
    GameController* controller = root ? root->GetBehaviourInChildren<GameController>() : nullptr;
    // A controller that is not set up yet counts as absent, and the dump is left untouched.
    if (!controller || !controller->IsSetUp()) return;
    nlohmann::json actions = Build(*controller);
    // Copying key by key keeps the other entries of the dump; only keys of the same name are
    // replaced.
    for (auto& [key, value] : actions.items()) out[key] = value;
}
