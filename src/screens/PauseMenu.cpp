/*
 * Builds the pause popup as a column of four buttons and routes each press to the popup stack, the
 * undo manager or a scene change. BuildTemplate makes a menu that has no game attached, with undo
 * disabled; Init then supplies the controller and sets the undo button from the undo manager's
 * current answer. The handlers that close the menu or open another popup first check that this
 * menu is still open. Without a controller, popups are reached through the engine's services and
 * undo does nothing.
 */
#include "screens/PauseMenu.h"

#include "game/GameController.h"
#include "game/actions/UndoManager.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "screens/QuickReference.h"
#include "services/SceneNames.h"
#include "services/Services.h"
#include "ui/PopupController.h"
#include "ui/PopupPaths.h"
#include "ui/PopupWidgets.h"

namespace {
constexpr float kWidth = 440;
constexpr float kMargin = 28;
constexpr float kTitleHeight = 48;
constexpr float kButtonWidth = 380;
constexpr float kSpacing = 16;
constexpr Color kUsableLabel{1, 1, 1, 1};
}  // namespace

Behaviour* PauseMenu::BuildTemplate(Node& slot, bool closeOnBack) {
    const float buttonHeight = PopupWidgets::kPrimaryButtonHeight;
    // Four buttons have three gaps between them. With buttons 60 high this gives 168 + 240 = 408:
    // the first starts at 92, the last at 320 and ends at 380, which leaves the 28 of the bottom
    // margin. A new entry in the list below needs both counts raised.
    const float height =
        kMargin + kTitleHeight + kSpacing + 4 * buttonHeight + 3 * kSpacing + kMargin;
    Node& panel = PopupWidgets::AddPanel(slot, kNodeName, {kWidth, height});
    auto& menu = panel.AddBehaviour<PauseMenu>();
    menu._closeOnBack = closeOnBack;

    Node& title = PopupWidgets::AddLocalizedText(panel, "PauseMenuTitle", "tid.pause.title",
                                                 PopupWidgets::kTitleSize, true);
    PopupWidgets::Place(title, {0.5f, 0}, {0.5f, 0}, {0, kMargin},
                        {kWidth - 2 * kMargin, kTitleHeight});

    struct Entry {
        const char* name;
        const char* tid;
        void (PauseMenu::*handler)();
        PopupWidgets::ButtonStyle style;
    };
    const Entry entries[] = {
        {kButtonContinueName, "tid.pause.continue", &PauseMenu::Continue,
         PopupWidgets::ButtonStyle::Primary},
        {kButtonUndoName, "", &PauseMenu::UndoLastAction, PopupWidgets::ButtonStyle::Secondary},
        {kButtonQuickReferenceName, "tid.pause.quick_reference", &PauseMenu::ShowQuickReference,
         PopupWidgets::ButtonStyle::Secondary},
        {kButtonMainMenuName, "tid.pause.main_menu", &PauseMenu::ReturnToMainMenu,
         PopupWidgets::ButtonStyle::Secondary},
    };
    float y = kMargin + kTitleHeight + kSpacing;
    for (const Entry& entry : entries) {
        // Copied out of the entry because the lambda outlives this function's local table.
        auto handler = entry.handler;
        Node& button = PopupWidgets::AddButton(panel, entry.name, entry.tid,
                                               [&menu, handler] { (menu.*handler)(); }, entry.style,
                                               {kButtonWidth, buttonHeight});
        PopupWidgets::Place(button, {0.5f, 0}, {0.5f, 0}, {0, y}, {kButtonWidth, buttonHeight});
        y += buttonHeight + kSpacing;
    }
    menu._btUndo = panel.Find(kButtonUndoName);
    // Until Init says otherwise there is nothing to undo.
    menu._btUndo->button->interactable = false;
    // Its label has the size of the others; a long reason is fitted to the button as it is
    // drawn, never below the smallest type.
    if (Node* label = PopupWidgets::LabelOf(*menu._btUndo)) {
        label->graphic->text = PopupWidgets::Translate(slot, "tid.undo_reason.nothing");
        label->graphic->color = PopupWidgets::kGrayTextColor;
    }
    return &menu;
}

void PauseMenu::Init(GameController& controller) {
    _controller = &controller;
    // A menu not made by BuildTemplate has no undo button, but it still keeps the controller for
    // the other handlers.
    if (!_btUndo) return;
    UndoManager& undo = controller.GetUndoManager();
    const bool usable = undo.CanUndoLastAction() == UndoManager::CantUndoReason::None;
    _btUndo->button->interactable = usable;
    if (Node* label = PopupWidgets::LabelOf(*_btUndo)) {
        label->graphic->text = undo.GetButtonText();
        label->graphic->color = usable ? kUsableLabel : PopupWidgets::kGrayTextColor;
    }
}

// Prefers the controller's popup stack and falls back to the engine's services; null when neither
// is available, so callers must check.
PopupController* PauseMenu::Popups() const {
    if (_controller && _controller->GetPopupController()) return _controller->GetPopupController();
    Engine* engine = GetNode().GetEngine();
    return engine ? Services::Of(*engine).popupController : nullptr;
}

bool PauseMenu::IsOpen() const {
    PopupController* popups = Popups();
    return popups && popups->IsOpen(*this);
}

void PauseMenu::CloseTopPopup() {
    if (_controller) {
        _controller->ClosePopup();
    } else if (PopupController* popups = Popups()) {
        popups->ClosePopup();
    }
}

void PauseMenu::Continue() {
    if (!IsOpen()) return;
    CloseTopPopup();
    PopupWidgets::PlayClick(GetNode());
}

void PauseMenu::UndoLastAction() {
    if (!IsOpen() || !_controller) return;
    UndoManager& undo = _controller->GetUndoManager();
    // Asked again at the press, since the button only shows the answer from the time of Init.
    if (undo.CanUndoLastAction() != UndoManager::CantUndoReason::None) return;
    undo.UndoLastAction();
    CloseTopPopup();
}

void PauseMenu::ShowQuickReference() {
    if (!IsOpen()) return;
    // Not null here: IsOpen has just succeeded through the same lookup.
    PopupController* popups = Popups();
    PopupWidgets::PlayClick(GetNode());
    auto* reference = popups->ShowPopup<QuickReference>(PopupPaths::QuickReference);
    if (reference && _controller) reference->Init(*_controller);
}

// Needs neither a controller nor an open menu, only an engine.
void PauseMenu::ReturnToMainMenu() {
    Engine* engine = GetNode().GetEngine();
    if (!engine) return;
    engine->LoadScene(SceneNames::kMenu);
    PopupWidgets::PlayClick(GetNode());
}

void PauseMenu::Update(float) {
    if (!_closeOnBack) return;
    Engine& engine = GetEngine();
    if (!engine.BackPressedThisFrame()) return;
    PopupController* popups = Popups();
    // Asks whether the menu was open during this frame, not whether it is open now, so the press
    // still counts if the same key has already closed the menu.
    if (popups && popups->WasOpenThisFrame(*this)) engine.LoadScene(SceneNames::kMenu);
}
