/*
 * Builds a row of six die pictures and turns a tap on one of them into a change of another die's
 * face. BuildTemplate creates the nodes once, Init then supplies the controller and the two dice
 * and frames the current face, and OnDieClicked carries the choice through. Until Init has run,
 * taps do nothing. The first accepted tap sets _chosen, so one popup changes at most one die.
 */
#include "game/popups/DieFaceSelector.h"

#include <memory>

#include "game/GameController.h"
#include "game/ShipDie.h"
#include "game/TutorialGates.h"
#include "game/actions/PlayerActionChangeDie.h"
#include "game/actions/UndoManager.h"
#include "game/states/IGameInteractionState.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/AudioMaster.h"
#include "services/Services.h"
#include "ui/PopupWidgets.h"

namespace {
constexpr float kDieSize = 64;
constexpr float kDieGap = 10;
constexpr float kMargin = 28;
constexpr float kTitleHeight = 48;

ShipDie& AddFaceDie(Node& parent, ShipDie::Face face, float x, float y) {
    Node& node = parent.CreateChild(ShipDie::FaceName(face));
    PopupWidgets::Place(node, {0, 0}, {0, 0}, {x, y}, {kDieSize, kDieSize});
    Node& bottom = node.CreateChild("Base");
    PopupWidgets::Stretch(bottom);
    Graphic base;
    base.cornerRadius = 12;
    base.color = ShipDie::colorForState[0];
    bottom.graphic = base;
    Node& holder = node.CreateChild("ImagePosition");
    PopupWidgets::Stretch(holder, 8);
    ShipDie::Views views;
    views.button = &node;
    views.imagePosition = &holder;
    views.imageBottom = &bottom;
    Node& current = node.CreateChild(DieFaceSelector::kCurrentFaceName);
    // The frame starts hidden and takes no taps, so it cannot block the die picture it surrounds;
    // Init decides which one shows.
    PopupWidgets::Stretch(current, -5);
    current.graphic = Graphic::Panel({0, 0, 0, 0}, 16, Palette::kGold, 4);
    current.graphic->raycastTarget = false;
    current.SetActive(false);
    ShipDie& die = node.AddBehaviour<ShipDie>(views);
    die.SetUpViews();
    return die;
}
}  // namespace

Behaviour* DieFaceSelector::BuildTemplate(Node& slot) {
    // Six dice, five gaps and two margins: 6 * 64 + 5 * 10 + 2 * 28 = 490 wide. The height is 28 +
    // 48 + 10 + 64 + 28 = 178.
    constexpr float width = kFaceCount * kDieSize + (kFaceCount - 1) * kDieGap + 2 * kMargin;
    constexpr float height = kMargin + kTitleHeight + kDieGap + kDieSize + kMargin;
    Node& panel = PopupWidgets::AddPanel(slot, kNodeName, {width, height});
    auto& selector = panel.AddBehaviour<DieFaceSelector>();
    Node& title = PopupWidgets::AddLocalizedText(panel, kTitleName, "tid.die_face_selector.title",
                                                 PopupWidgets::kHeadingSize, true);
    PopupWidgets::Place(title, {0.5f, 0}, {0.5f, 0}, {0, kMargin},
                        {width - 2 * kMargin, kTitleHeight});
    for (int i = 0; i < kFaceCount; ++i) {
        // Die 0 starts at 28 and die 5 at 28 + 5 * 74 = 398; it ends at 462, which leaves the
        // right margin of 28. The index is also cast to the face, so the first six enum values
        // must be the offered faces in display order.
        float x = kMargin + static_cast<float>(i) * (kDieSize + kDieGap);
        ShipDie& die =
            AddFaceDie(panel, static_cast<ShipDie::Face>(i), x, kMargin + kTitleHeight + kDieGap);
        die.SetFace(static_cast<ShipDie::Face>(i));
        selector.dice.push_back(&die);
    }
    // The faces are pictures to pick, never dragged (the drag source is never attached).
    selector.AdoptDice();
    return &selector;
}

void DieFaceSelector::Init(GameController& gameController, ShipDie& dieUsed, ShipDie& dieToChange,
                           bool showNextAction) {
    _gameController = &gameController;
    _dieUsed = &dieUsed;
    _dieToChange = &dieToChange;
    _showNextAction = showNextAction;
    for (ShipDie* die : dice) {
        die->UpdateInteractability();
        // The lookup must include inactive nodes because the frames start hidden. Each frame is
        // switched on or off, so marks from an earlier Init do not remain.
        if (Node* current = die->GetNode().FindIncludingInactive(kCurrentFaceName)) {
            current->SetActive(die->face == dieToChange.face);
        }
    }
}

// Reads the mark from the frames, not from the die to change, so the answer stays the face seen by
// Init even after that die has changed.
ShipDie::Face DieFaceSelector::MarkedFace() const {
    for (ShipDie* die : dice) {
        Node* current = die->GetNode().FindIncludingInactive(kCurrentFaceName);
        if (current && current->ActiveSelf()) return die->face;
    }
    return ShipDie::Face::None;
}

void DieFaceSelector::OnDieClicked(ShipDie& die) {
    if (_chosen || !_gameController || !_dieUsed || !_dieToChange) return;
    _chosen = true;
    // Everything needed later is copied to locals first, because closing the popup may destroy
    // this object.
    GameController& controller = *_gameController;
    ShipDie& dieUsed = *_dieUsed;
    ShipDie& dieToChange = *_dieToChange;
    bool showNextAction = _showNextAction;
    ShipDie::Face newFace = die.face;

    AudioMaster::Play(controller.GetEngine(), AudioMaster::SoundId::Click);
    // The undo action is built before SetFace, while the die still has its old face.
    controller.GetUndoManager().AddLastAction(
        std::make_unique<PlayerActionChangeDie>(controller, dieUsed, dieToChange));
    dieToChange.SetFace(newFace);
    controller.OnDieUsed(dieUsed);
    controller.CheckScanners(0.0f);
    controller.ResetInteractionState();
    controller.ClosePopup();

    TutorialGates* tutorial = Services::Of(controller.GetEngine()).tutorialManager;
    bool tutorialInProgress = tutorial && tutorial->IsTutorialInProgress();
    // Hands the changed die to the state in place after the reset, as if the player had tapped it.
    // A change to Tactical by tap goes on this way; a change to Scanner, a drop or a running
    // tutorial ends here.
    if (showNextAction && newFace != ShipDie::Face::Scanner && !tutorialInProgress) {
        if (IGameInteractionState* state = controller.GetInteractionState()) {
            state->OnDieClicked(dieToChange);
        }
    }
}
