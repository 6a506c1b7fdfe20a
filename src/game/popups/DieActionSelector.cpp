/*
 * Builds the popup for one die, fills it with rows and carries out the row that is tapped.
 * BuildTemplate lays out the nodes, then DiePressed fills the header and adds rows whose
 * availability comes from the static rules. A tap goes through OnRowPressed, which may ask for
 * confirmation, to RunCommonStep, which marks the die used, runs the row's callback and closes the
 * popup. The controller has to be set before DiePressed, or no rows are made. CanDoAnything uses
 * the same rules without needing a popup.
 */
#include "game/popups/DieActionSelector.h"

#include <fmt/format.h>

#include "game/DiceArea.h"
#include "game/GameController.h"
#include "game/Indicators.h"
#include "game/ShipArea.h"
#include "game/ShipDie.h"
#include "game/TutorialGates.h"
#include "game/popups/DieAction.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/AudioMaster.h"
#include "services/LocalizationManager.h"
#include "services/Services.h"
#include "threats/EnemyData.h"
#include "threats/ThreatArea.h"
#include "ui/PopupWidgets.h"

namespace {

constexpr float kWidth = 460;
constexpr float kMargin = 24;
constexpr float kImageSize = 64;
// 24 + 64 = 88, the bottom edge of the picture. The rows' panel therefore starts at 88 - 36 = 52,
// the first row is centred at 52 + 80 = 132, and its top edge is at 132 - 31 = 101, 13 below the
// header.
constexpr float kHeaderHeight = kMargin + kImageSize;
// The rows' panel starts this far above the header's bottom, so that the first row (80 below
// the panel's top) sits just under the header.
constexpr float kRowsOverlap = 36;
constexpr float kRowHeight = 62;
constexpr float kRowTextSize = 20;
constexpr float kTitleHeight = 36;
constexpr float kWhichDieSize = 17;
constexpr float kDieMarkSize = 12;
constexpr float kDieMarkGap = 5;
constexpr int kCrewDice = 6;

// Keeps the key next to its translation, so a row can show the text while other code compares the
// key.
DieActionSelector::Reason Because(GameController& gameController, const char* tid) {
    return DieActionSelector::Unavailable{
        tid, Services::Of(gameController.GetEngine()).Localization().Translate(tid)};
}

// Null when there is no ship; the shield and hull rules then answer unavailable.
Indicators* IndicatorsOf(GameController& gameController) {
    ShipArea* ship = gameController.shipArea();
    return ship ? ship->GetIndicators() : nullptr;
}

}  // namespace

// --- Rules ----------------------------------------------------------------------------------

DieActionSelector::Reason DieActionSelector::CanBeAssigned(const ShipDie& shipDie,
                                                           GameController& gameController,
                                                           Rule detailCallback) {
    // Blocking threats are asked first, so their reason hides the one the rule itself would give.
    // Without a threat area this step is skipped and the rule alone decides.
    if (ThreatArea* threats = gameController.threatArea()) {
        // The mission rule is recognised by its function address. A wrapper or lambda around
        // CanGoToMission would not match, and the threat would be asked as if for an ordinary
        // action.
        bool assignMission = detailCallback == &DieActionSelector::CanGoToMission;
        if (EnemyData* blocking =
                threats->GetAnyEnemyBlocksAssignment(shipDie.face, assignMission)) {
            LocalizationManager& localization =
                Services::Of(gameController.GetEngine()).Localization();
            return Unavailable{
                "tid.die_action_reason.threat",
                localization.TranslateFormat("tid.die_action_reason.threat",
                                             localization.Translate(blocking->GetName()))};
        }
    }
    return detailCallback(shipDie, gameController);
}

DieActionSelector::Reason DieActionSelector::CanRerollWithCommander(
    const ShipDie&, GameController& gameController) {
    DiceArea* dice = gameController.diceArea();
    // The count has to reach two: 1 is refused and 2 passes. Both Commander rows, changing a die
    // and rerolling, rely on this rule.
    if (dice && dice->GetUnassignedDice() >= 2) return std::nullopt;
    return Because(gameController, "tid.die_action_reason.noships");
}

DieActionSelector::Reason DieActionSelector::CanDamageWithTactics(const ShipDie&,
                                                                  GameController& gameController) {
    ThreatArea* threats = gameController.threatArea();
    if (threats && threats->GetAnyEnemyCanBeDamaged()) return std::nullopt;
    return Because(gameController, "tid.die_action_reason.noships");
}

DieActionSelector::Reason DieActionSelector::CanReturnFromInfirmary(
    const ShipDie&, GameController& gameController) {
    DiceArea* dice = gameController.diceArea();
    if (dice && dice->GetDiceInState(ShipDie::State::Infirmary) > 0) return std::nullopt;
    return Because(gameController, "tid.die_action_reason.noinfirmary");
}

DieActionSelector::Reason DieActionSelector::CanReturnScanners(const ShipDie&,
                                                               GameController& gameController) {
    DiceArea* dice = gameController.diceArea();
    if (dice && dice->GetDiceInState(ShipDie::State::Scanner) > 0) return std::nullopt;
    return Because(gameController, "tid.die_action_reason.noscanner");
}

DieActionSelector::Reason DieActionSelector::CanRechargeShields(const ShipDie&,
                                                                GameController& gameController) {
    Indicators* indicators = IndicatorsOf(gameController);
    if (indicators && indicators->CanRechargeShields()) return std::nullopt;
    // Picks between two reasons once recharging is ruled out: shields that are online count as
    // charged, otherwise they are offline. Missing indicators are treated as online, so they give
    // the charged reason.
    bool online = !indicators || indicators->GetShieldsOnline();
    return Because(gameController, online ? "tid.die_action_reason.shieldscharged"
                                          : "tid.die_action_reason.shieldsoffline");
}

DieActionSelector::Reason DieActionSelector::CanStasisBeam(const ShipDie&,
                                                           GameController& gameController) {
    ThreatArea* threats = gameController.threatArea();
    if (threats && threats->GetAnyEnemyCanBeStasisBeamed()) return std::nullopt;
    return Because(gameController, "tid.die_action_reason.nostasis");
}

DieActionSelector::Reason DieActionSelector::CanRepairHull(const ShipDie&,
                                                           GameController& gameController) {
    Indicators* indicators = IndicatorsOf(gameController);
    if (indicators && indicators->CanRepairHull()) return std::nullopt;
    return Because(gameController, "tid.die_action_reason.hullrepaired");
}

DieActionSelector::Reason DieActionSelector::CanGoToMission(const ShipDie& shipDie,
                                                            GameController& gameController) {
    ThreatArea* threats = gameController.threatArea();
    // The face alone decides here; whether a threat blocks that face is settled earlier, in
    // CanBeAssigned.
    if (threats && threats->GetAnyEnemyHasMissionWithFace(shipDie.face)) return std::nullopt;
    return Because(gameController, "tid.die_action_reason.nomission");
}

// The cases mirror the rows that DiePressed offers for each face, leaving out discard. A row with
// a new rule has to be added in both places, or a die that could still use it may be reported as
// having nothing to do.
bool DieActionSelector::CanDoAnything(const ShipDie& shipDie, GameController& gameController) {
    // A rule answers with a reason when the action is impossible, so an empty answer means
    // available and the result is negated.
    auto available = [&](Rule rule) { return !CanBeAssigned(shipDie, gameController, rule); };
    bool faceRows = false;
    switch (shipDie.face) {
        case ShipDie::Face::Commander:
            faceRows = available(&CanRerollWithCommander);
            break;
        case ShipDie::Face::Engineering:
            faceRows = available(&CanRepairHull);
            break;
        case ShipDie::Face::Medical:
            faceRows = available(&CanReturnFromInfirmary) || available(&CanReturnScanners);
            break;
        case ShipDie::Face::Science:
            faceRows = available(&CanRechargeShields) || available(&CanStasisBeam);
            break;
        case ShipDie::Face::Tactical:
            faceRows = available(&CanDamageWithTactics);
            break;
        case ShipDie::Face::Scanner:
        case ShipDie::Face::None:
            break;
    }
    // The mission is tried for every face, so a Scanner or None die can still count as able to
    // act.
    return faceRows || available(&CanGoToMission);
}

// --- The popup ------------------------------------------------------------------------------

DieActionSelector::~DieActionSelector() {
    *_alive = false;
}

// Positions are measured from the frame's top left corner with y growing downwards. The frame's
// height here covers only the header and a margin; ResizeToRows sets the final one when the rows
// are known. The node pointers stored on the selector are what DiePressed fills later.
Behaviour* DieActionSelector::BuildTemplate(Node& slot) {
    Node& frame = PopupWidgets::AddPanel(slot, kNodeName, {kWidth, kHeaderHeight + kMargin});
    auto& selector = frame.AddBehaviour<DieActionSelector>();
    selector._frame = &frame;

    Node& picture = frame.CreateChild("DieActionSelectorImage");
    PopupWidgets::Place(picture, {0, 0}, {0, 0}, {kMargin, kMargin}, {kImageSize, kImageSize});
    Graphic g;
    g.kind = Graphic::Kind::Image;
    g.raycastTarget = false;
    // The graphic has to exist from the start, because DiePressed sets the face picture only on a
    // node that already has one.
    picture.graphic = g;
    selector.image = &picture;

    Node& name = PopupWidgets::AddText(frame, "DieActionSelectorTitle", "",
                                       PopupWidgets::kHeadingSize, true);
    name.graphic->align = TextAlign::Left;
    // The title starts at 2 * 24 + 64 = 112 and is 460 - 72 - 64 = 324 wide, so it ends at 436,
    // one margin from the right edge.
    PopupWidgets::Place(name, {0, 0}, {0, 0}, {2 * kMargin + kImageSize, kMargin},
                        {kWidth - 3 * kMargin - kImageSize, kTitleHeight});
    selector.title = &name;

    // Six marks of 12 and five gaps of 5 make 97. The text beside them gets 460 - 96 - 64 - 97 =
    // 203, so it runs from 112 to 315 and leaves a margin of 24 before the marks begin at 339.
    constexpr float marksWidth = kCrewDice * kDieMarkSize + (kCrewDice - 1) * kDieMarkGap;
    Node& which = PopupWidgets::AddText(frame, kWhichDieName, "", kWhichDieSize, false);
    which.graphic->align = TextAlign::Left;
    which.graphic->color = Palette::kTextSecondary;
    PopupWidgets::Place(
        which, {0, 0}, {0, 0}, {2 * kMargin + kImageSize, kMargin + kTitleHeight},
        {kWidth - 4 * kMargin - kImageSize - marksWidth, kImageSize - kTitleHeight});
    selector.whichDie = &which;
    Node& marks = frame.CreateChild(kDieMarksName);
    // Anchored to the right edge and centred at 24 + (64 + 36) / 2 = 74, which is the middle of
    // the text line that spans 60 to 88.
    PopupWidgets::Place(marks, {1, 0}, {1, 0.5f},
                        {-kMargin, kMargin + (kImageSize + kTitleHeight) * 0.5f},
                        {marksWidth, kDieMarkSize});
    for (int i = 0; i < kCrewDice; ++i) {
        Node& mark = marks.CreateChild("DieMark");
        // Marks are 17 apart: the last starts at 85 and ends at 97, exactly filling the row's
        // width.
        PopupWidgets::Place(mark, {0, 0}, {0, 0},
                            {static_cast<float>(i) * (kDieMarkSize + kDieMarkGap), 0},
                            {kDieMarkSize, kDieMarkSize});
        mark.graphic = Graphic::Panel(Palette::kPanelRaised, 3, Palette::kTextSecondary, 1);
        mark.graphic->raycastTarget = false;
    }
    selector.dieMarks = &marks;

    Node& rows = frame.CreateChild("DieActionSelectorRows");
    // The panel is stretched over the frame, moved down by 52 and made 52 shorter. Its bottom thus
    // follows the frame's when ResizeToRows changes the height, while its top stays put.
    rows.rect.anchorMin = {0, 0};
    rows.rect.anchorMax = {1, 1};
    rows.rect.pivot = {0.5f, 0};
    rows.rect.anchoredPosition = {0, kHeaderHeight - kRowsOverlap};
    rows.rect.sizeDelta = {0, -(kHeaderHeight - kRowsOverlap)};
    selector.panel = &rows;
    return &selector;
}

// Starts from a clean slate each time, so the same popup can be filled again for another die. The
// row list holds plain pointers to behaviours on the destroyed buttons, so it has to be cleared
// together with them.
void DieActionSelector::DiePressed(ShipDie& die) {
    if (panel) panel->DestroyChildren();
    _actionSelectors.clear();
    _chosen = false;
    // Set before the rows are built, because GetSingleTargetForMission reads the face from it.
    shipDie = &die;
    if (image && image->graphic) image->graphic->image = die.GetFaceImage();
    if (title && title->graphic) title->graphic->text = die.GetFaceName();
    const int32_t number = DieNumber(die);
    if (dieMarks) {
        for (size_t i = 0; i < dieMarks->Children().size(); ++i) {
            Graphic& mark = *dieMarks->Children()[i]->graphic;
            // Marks count from 0 and dice from 1, so die 3 lights the mark at index 2. A number
            // above 6 would show the marks with none lit, and 0 hides them altogether.
            const bool lit = static_cast<int32_t>(i) + 1 == number;
            mark.color = lit ? Palette::kAccent : Palette::kPanelRaised;
            mark.outline = lit ? Palette::kText : Palette::kTextSecondary;
        }
        dieMarks->SetActive(number > 0);
    }
    // Without a controller the header is still filled, but there are no rows and the height is
    // left alone.
    if (!gameController) return;
    if (whichDie && whichDie->graphic) {
        whichDie->graphic->text =
            number > 0 ? Services::Of(gameController->GetEngine())
                             .Localization()
                             .TranslateFormat("tid.die_action.which_die", number, kCrewDice)
                       : std::string();
    }
    GameController& controller = *gameController;
    // The row callbacks capture these two pointers instead of the popup, so running one does not
    // depend on the popup's members. The die and the controller must outlive the rows.
    ShipDie* d = &die;
    GameController* c = &controller;
    ShipArea* ship = controller.shipArea();

    switch (die.face) {
        case ShipDie::Face::Commander:
            AddActionSelector(
                "tid.die_action.changedie", std::nullopt,
                CanBeAssigned(die, controller, &CanRerollWithCommander), nullptr,
                [c, d] { c->ChangeCrewDie(*d); }, false);
            AddActionSelector(
                "tid.die_action.reroll", std::nullopt,
                CanBeAssigned(die, controller, &CanRerollWithCommander), nullptr,
                [c, d] {
                    c->OnDieUsed(*d);
                    c->RollDice();
                },
                false);
            break;
        case ShipDie::Face::Engineering:
            AddActionSelector(
                "tid.die_action.repairhull",
                ship ? std::optional<int32_t>(ship->GetAmountToRepair()) : 1,
                CanBeAssigned(die, controller, &CanRepairHull), nullptr,
                [c, d] { c->RepairHull(*d); }, false);
            break;
        case ShipDie::Face::Medical:
            AddActionSelector(
                "tid.die_action.returninfirmary", std::nullopt,
                CanBeAssigned(die, controller, &CanReturnFromInfirmary), nullptr,
                [c, d] { c->ReturnFromInfirmary(*d); }, false);
            AddActionSelector(
                "tid.die_action.returnscanner", std::nullopt,
                CanBeAssigned(die, controller, &CanReturnScanners), nullptr,
                [c, d] { c->ReturnScanner(d, nullptr); }, false);
            break;
        case ShipDie::Face::Science:
            AddActionSelector(
                "tid.die_action.rechargeshields", std::nullopt,
                CanBeAssigned(die, controller, &CanRechargeShields), nullptr,
                [c, d] { c->RechargeShields(*d); }, false);
            AddActionSelector(
                "tid.die_action.stasisbeam", std::nullopt,
                CanBeAssigned(die, controller, &CanStasisBeam), GetSingleTargetForStasisBeam(),
                [c, d] {
                    AudioMaster::Play(c->GetEngine(), AudioMaster::SoundId::Click);
                    c->StasisBeam(*d, true);
                },
                false);
            break;
        case ShipDie::Face::Tactical:
            AddActionSelector(
                "tid.die_action.dealdamage",
                ship ? std::optional<int32_t>(ship->GetAmountToDamage()) : 1,
                CanBeAssigned(die, controller, &CanDamageWithTactics), GetSingleTargetForAttack(),
                [c, d] {
                    AudioMaster::Play(c->GetEngine(), AudioMaster::SoundId::Click);
                    c->DealDamage(*d, true);
                },
                false);
            break;
        case ShipDie::Face::Scanner:
        case ShipDie::Face::None:
            break;
    }
    // Added for every face, after the face's own rows. A Commander die thus gets it as row 3, an
    // Engineering die as row 2 and a Scanner die as row 1.
    AddActionSelector(
        "tid.die_action.assignmission", std::nullopt,
        CanBeAssigned(die, controller, &CanGoToMission), GetSingleTargetForMission(),
        [c, d] {
            AudioMaster::Play(c->GetEngine(), AudioMaster::SoundId::Click);
            c->AssignToMission(*d, true);
        },
        false);
    // Carries no reason, so this row is available even when a threat blocks the face. It is the
    // one row that asks for confirmation.
    AddActionSelector(
        "tid.die_action.discard", std::nullopt, std::nullopt, nullptr,
        [c, d] {
            AudioMaster::Play(c->GetEngine(), AudioMaster::SoundId::Click);
            c->DiscardDie(*d);
        },
        true);
    ResizeToRows();
}

// Reads the digits at the end of the node's name. For "ShipDie03" the last other character is at
// index 6, so the digits start at 7 and "03" gives 3. A name made of digits is read from its
// start. No trailing digits, or more than two, give 0, which also keeps stoi from failing on empty
// or huge input.
int32_t DieActionSelector::DieNumber(const ShipDie& die) {
    const std::string& name = die.GetNode().Name();
    size_t digits = name.find_last_not_of("0123456789");
    digits = digits == std::string::npos ? 0 : digits + 1;
    if (digits >= name.size() || name.size() - digits > 2) return 0;
    return std::stoi(name.substr(digits));
}

EnemyData* DieActionSelector::GetSingleTargetForAttack() const {
    ThreatArea* threats = gameController ? gameController->threatArea() : nullptr;
    return threats ? threats->GetSingleTargetForAttack() : nullptr;
}

EnemyData* DieActionSelector::GetSingleTargetForStasisBeam() const {
    ThreatArea* threats = gameController ? gameController->threatArea() : nullptr;
    return threats ? threats->GetSingleTargetForStasisBeam() : nullptr;
}

// Needs the die as well as the threats, since the target depends on its face; null when either is
// absent.
EnemyData* DieActionSelector::GetSingleTargetForMission() const {
    ThreatArea* threats = gameController ? gameController->threatArea() : nullptr;
    return threats && shipDie ? threats->GetSingleTargetForMission(shipDie->face) : nullptr;
}

void DieActionSelector::DieUsed() {
    if (shipDie) shipDie->SetState(ShipDie::State::Used);
}

void DieActionSelector::Hide() {
    if (gameController) gameController->ClosePopup();
}

void DieActionSelector::AddActionSelector(const std::string& tid, std::optional<int32_t> amount,
                                          const Reason& unavailable, EnemyData* singleTarget,
                                          std::function<void()> callback, bool askConfirmation) {
    if (!panel || !gameController) return;
    LocalizationManager& localization = Services::Of(gameController->GetEngine()).Localization();
    // The place comes from the rows already added, so the order of calls decides both name and
    // position. With two rows present, n is 3, the name ends in 03 and the centre lies 70 * 3 + 10
    // = 220 below the panel's top.
    size_t n = _actionSelectors.size() + 1;
    std::string name = fmt::format("{}{:02}", kRowName, n);

    std::string label =
        amount ? localization.TranslateFormat(tid, *amount) : localization.Translate(tid);
    // Only the action's name is wrapped in bold tags. The label's own bold setting is switched off
    // below so that the second line stays regular.
    label = "<b>" + label + "</b>";
    // There is one second line at most, and a reason takes precedence over a target's name.
    if (unavailable) {
        label += "\n" + unavailable->text;
    } else if (singleTarget) {
        label += "\n" + localization.Translate(singleTarget->GetName());
    }

    Vec2 size{kWidth - 2 * kMargin, kRowHeight};
    // Made without a callback, because the listener needs the DieAction row, which can be added
    // only once the button exists.
    Node& button = PopupWidgets::AddButton(*panel, name, "", nullptr,
                                           PopupWidgets::ButtonStyle::Secondary, size);
    PopupWidgets::Place(button, {0.5f, 0}, {0.5f, 0.5f},
                        {0, kRowSpacing * static_cast<float>(n) + kRowOffset}, size);
    auto& row = button.AddBehaviour<DieAction>();
    row.text = PopupWidgets::LabelOf(button);
    row.tid = tid;
    row.reasonTid = unavailable ? unavailable->tid : std::string();
    row.label = label;
    row.available = !unavailable;
    row.askConfirmation = askConfirmation;
    row.callback = std::move(callback);
    if (row.text && row.text->graphic) {
        row.text->graphic->text = label;
        row.text->graphic->bold = false;
        row.text->graphic->fontSize = kRowTextSize;
        row.text->graphic->color = row.available ? kColorAvailable : kColorUnavailable;
    }
    button.button->interactable = row.available;
    // A row that cannot be used sinks into the panel; its half-white text still reads there.
    if (!row.available && button.graphic) button.graphic->color = Palette::kPanel;
    DieAction* rowPtr = &row;
    // The row sits on the button itself, so the pointer is good for as long as the button can be
    // tapped.
    button.button->AddTapListener([this, rowPtr] { OnRowPressed(*rowPtr); });
    _actionSelectors.push_back(&row);
}

void DieActionSelector::ResizeToRows() {
    if (!_frame) return;
    float rows = static_cast<float>(_actionSelectors.size());
    // Adds up to 117 + 70 per row: 327 for three rows and 397 for four. The last row's lower edge
    // is at 93 + 70 per row, which leaves the margin of 24 beneath it.
    _frame->rect.sizeDelta.y =
        kHeaderHeight - kRowsOverlap + kRowSpacing * rows + kRowOffset + kRowHeight / 2 + kMargin;
}

// Checks the tap again instead of relying on the button being disabled: a choice already made, an
// unavailable row or a tutorial that does not allow this row's name ends it here.
void DieActionSelector::OnRowPressed(DieAction& row) {
    if (_chosen || !row.available || !gameController || !shipDie) return;
    Engine& engine = gameController->GetEngine();
    TutorialGates* tutorial = Services::Of(engine).tutorialManager;
    if (tutorial && !tutorial->IsButtonAllowed(row.GetNode().Name())) return;
    // Copied, because the row may be destroyed before a confirmation is answered.
    std::function<void()> callback = row.callback;
    // Asks only if the die could still do something else. A die whose other rows are all
    // unavailable is discarded at once.
    if (row.askConfirmation && CanDoAnything(*shipDie, *gameController)) {
        std::weak_ptr<bool> alive = _alive;
        gameController->ShowYesNoPopup(
            Services::Of(engine).Localization().TranslateFormat("tid.die_action.confirmation",
                                                                shipDie->GetFaceName()),
            [this, alive, callback] {
                // The flag is checked before anything of this popup is touched. _chosen is still
                // false while the question is open, so RunCommonStep makes its own check and a
                // second choice does nothing.
                if (auto flag = alive.lock(); flag && *flag) RunCommonStep(callback);
            },
            "tid.die_action.confirmation");
        return;
    }
    RunCommonStep(callback);
}

void DieActionSelector::RunCommonStep(const std::function<void()>& callback) {
    if (_chosen || !gameController) return;
    // Set before the callback runs, so a tap or confirmation arriving during it cannot use the die
    // twice. DiePressed resets it.
    _chosen = true;
    GameController& controller = *gameController;
    // A threat may have taken the die while a confirmation was open: nothing is left to do.
    if (!shipDie || !shipDie->IsPendingAssign()) {
        controller.ClosePopup();
        return;
    }
    // The die is marked used before the action runs, so the action and whatever it triggers no
    // longer find it pending.
    DieUsed();
    if (callback) callback();
    // The top popup is this one: the action's own prompt is not a popup.
    controller.ClosePopup();
}
