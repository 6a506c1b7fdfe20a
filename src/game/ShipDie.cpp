/*
 * Holds a crew die's face and state, draws them, and turns taps and drops into calls on its
 * delegate or the game controller. Model methods change the fields first and then lead to
 * UpdateLook, which redraws the parts, swaps the face picture and works out again whether the die
 * can be tapped or dragged. When a drag begins, the die enables those of its own drop zones that
 * suit the dragged die; a drop is tested once more before it acts. SetUpViews has to run before
 * taps and drops arrive.
 */
#include "game/ShipDie.h"

#include "game/GameController.h"
#include "game/ShipDiceDelegate.h"
#include "game/TutorialGates.h"
#include "game/states/IGameInteractionState.h"
#include "persistence/GameSettings.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/SeededRandom.h"
#include "services/AudioMaster.h"
#include "services/LocalizationManager.h"
#include "services/Services.h"
#include "threats/ThreatArea.h"
#include "ui/AnimationCallback.h"
#include "ui/AnimationFadeTo.h"
#include "ui/AnimationMoveTo.h"
#include "ui/AnimationSequence.h"
#include "ui/AnimationTarget.h"
#include "ui/AnimationTintTo.h"
#include "ui/Draggable.h"
#include "ui/DropZone.h"

// This table, the text keys and kFaceNames are all indexed by the number of the face, so a change
// of order in the enum must reach all three. The sixth face is named Scanner but pictured as
// Threat.
const std::array<const char*, ShipDie::kFaceCount> ShipDie::imageForFace = {
    "Commander", "Engineering", "Medical", "Science", "Tactical", "Threat", "Background"};

// The empty last entry makes GetFaceName return an empty text for the blank face.
const std::array<const char*, ShipDie::kFaceCount> ShipDie::tidForFace = {"tid.die.commander",
                                                                          "tid.die.engineering",
                                                                          "tid.die.medical",
                                                                          "tid.die.science",
                                                                          "tid.die.tactical",
                                                                          "tid.die.scanner",
                                                                          ""};

// Scanner and Mission share the tint of Used; their corner marks set them apart from it.
const std::array<Color, ShipDie::kStateCount> ShipDie::colorForState = {
    Color::FromRgba8(84, 94, 101, 255),  // None
    Color::FromRgba8(23, 32, 46, 255),   // Used
    Color::FromRgba8(127, 0, 0, 255),    // Infirmary
    Color::FromRgba8(23, 32, 46, 255),   // Scanner
    Color::FromRgba8(23, 32, 46, 255),   // Mission
    Color::FromRgba8(127, 127, 0, 255),  // Distracted
};

namespace {

// FaceFromName and StateFromName search these names for the way back, so each must be unique
// within its table.
constexpr std::array<const char*, ShipDie::kFaceCount> kFaceNames = {
    "Commander", "Engineering", "Medical", "Science", "Tactical", "Scanner", "None"};
constexpr std::array<const char*, ShipDie::kStateCount> kStateNames = {
    "None", "Used", "Infirmary", "Scanner", "Mission", "Distracted"};
// Corner marks that let a state read without its colour; empty for the pool states.
constexpr std::array<const char*, ShipDie::kStateCount> kStateMarkers = {"",
                                                                         "",
                                                                         "Dice/StateInfirmary",
                                                                         "Dice/StateScanner",
                                                                         "Dice/StateMission",
                                                                         "Dice/StateDistracted"};

// A number outside the table becomes the last entry, None: 9 gives 6, and a negative one turns
// huge in the cast and ends there too. The lookups therefore never read past the end.
size_t Index(ShipDie::Face face) {
    auto i = static_cast<size_t>(face);
    return i < kFaceNames.size() ? i : kFaceNames.size() - 1;
}
// For states None is the first entry, so the fallback is 0 here.
size_t Index(ShipDie::State state) {
    auto i = static_cast<size_t>(state);
    return i < kStateNames.size() ? i : 0;
}

}  // namespace

ShipDie::ShipDie(const Views& views, float animationDuration)
    : button(views.button),
      _animationDuration(animationDuration),
      _imagePosition(views.imagePosition),
      _imageTop(views.imageTop),
      _imageBottom(views.imageBottom),
      _stateMarker(views.stateMarker),
      _dropZoneCommander(views.dropZoneCommander),
      _dropZoneScanner(views.dropZoneScanner),
      _dropZoneInfirmary(views.dropZoneInfirmary) {}

// --- Names ----------------------------------------------------------------------------------

std::string ShipDie::GetImageForFace(Face face) {
    return std::string("DieFaces/") + imageForFace[Index(face)];
}

const char* ShipDie::FaceName(Face face) {
    return kFaceNames[Index(face)];
}
const char* ShipDie::MarkerForState(State state) {
    return kStateMarkers[Index(state)];
}

const char* ShipDie::StateName(State state) {
    return kStateNames[Index(state)];
}

// The match is exact, case included; when it fails, `out` keeps its old value.
bool ShipDie::FaceFromName(const std::string& name, Face& out) {
    for (size_t i = 0; i < kFaceNames.size(); ++i) {
        if (name == kFaceNames[i]) {
            out = static_cast<Face>(i);
            return true;
        }
    }
    return false;
}

bool ShipDie::StateFromName(const std::string& name, State& out) {
    for (size_t i = 0; i < kStateNames.size(); ++i) {
        if (name == kStateNames[i]) {
            out = static_cast<State>(i);
            return true;
        }
    }
    return false;
}

std::string ShipDie::GetFaceName() const {
    const char* tid = tidForFace[Index(face)];
    if (!*tid) return {};
    Engine* engine = GetNode().GetEngine();
    // Without an engine there is no translation, and the key itself is returned.
    return engine ? Services::Of(*engine).Localization().Translate(tid) : std::string(tid);
}

// --- Model ----------------------------------------------------------------------------------

bool ShipDie::Roll(float delay) {
    // Tested before anything is drawn, so a die out of the roll uses up neither a scripted
    // tutorial face nor a number from the generator.
    if (_state != State::None) return false;
    Face newFace = Face::None;
    Engine* engine = GetNode().GetEngine();
    TutorialGates* tutorial = engine ? Services::Of(*engine).tutorialManager : nullptr;
    std::optional<Face> fixed = tutorial ? tutorial->GetNextHardcodedShipFace() : std::nullopt;
    // A scripted face leaves the random generator untouched. With neither a script nor an engine
    // the die turns blank, and the roll still reports true.
    if (fixed) {
        newFace = *fixed;
    } else if (engine) {
        newFace = static_cast<Face>(engine->GetPlatform().random.Range(0, kRolledFaceCount));
    }
    SetFace(newFace, delay);
    return true;
}

void ShipDie::SetFace(Face newFace, float delay) {
    face = newFace;
    // The delayed redraw further down reads the fields when it runs, not the argument given here.
    // After two quick changes both redraws therefore show the later face.
    if (!GetNode().GetEngine() || !GetNode().ActiveInHierarchy()) {
        UpdateLook();
        return;
    }
    // The model changes now; the picture follows after the delay, so a roll shows its faces
    // one after another.
    AnimationTarget::Of(GetNode()).RunCallbackAfterDelay(delay, [this] { UpdateLook(); });
}

// True means the die qualified when asked, not that it is locked: with a delay its state stays
// None until the callback has run.
bool ShipDie::CheckScanner(float delay) {
    if (_state != State::None || face != Face::Scanner) return false;
    auto lock = [this] {
        // A die that was re-rolled, changed or used while it waited is no longer a scanner.
        if (_state != State::None || face != Face::Scanner) return;
        _state = State::Scanner;
        UpdateLook();
        PlaySound(static_cast<int32_t>(AudioMaster::SoundId::Scanner));
    };
    if (!GetNode().GetEngine() || !GetNode().ActiveInHierarchy()) {
        lock();
    } else {
        AnimationTarget::Of(GetNode()).RunCallbackAfterDelay(delay, lock);
    }
    return true;
}

void ShipDie::SetState(State state) {
    _state = state;
    // Both states take the face away, and it is cleared before the redraw so that one pass shows
    // the new state and the blank face together.
    if (state == State::Distracted || state == State::Infirmary) {
        PlaySound(static_cast<int32_t>(AudioMaster::SoundId::Infirmary));
        face = Face::None;
    }
    UpdateLook();
}

// Unlike SetState it plays no sound and keeps the face, whatever the state. The drop handlers rely
// on this to spend a Medical die that still shows Medical.
void ShipDie::RestoreStateSilently(State state) {
    _state = state;
    UpdateLook();
}

void ShipDie::SetReturn() {
    // A returned scanner loses its face, while other faces stay. The die ends as Used rather than
    // None, so Roll refuses it until it is gathered or set to None.
    if (face == Face::Scanner) SetFace(Face::None, 0.0f);
    _state = State::Used;
    UpdateLook();
}

void ShipDie::Gather() {
    // Dice outside the player's pool keep both face and state.
    if (!IsInPlayerPool()) return;
    SetFace(Face::None, 0.0f);
    _state = State::None;
    UpdateLook();
}

// --- View -----------------------------------------------------------------------------------

void ShipDie::Start() {
    SetUpViews();
}

void ShipDie::SetUpViews() {
    // A second pass would add the listeners again, and one tap would then reach OnPressed twice.
    if (_viewsSetUp) return;
    _viewsSetUp = true;
    if (!button) button = &GetNode();
    if (!button->button) button->button = Button{};
    button->button->AddTapListener([this] { OnPressed(); });
    // One wiring serves the three zones: the listener finds the die on the dropped node, ignores
    // nodes that carry none, and calls the handler on the die that owns the zone.
    auto wire = [this](Node* zone, void (ShipDie::*handler)(ShipDie&)) {
        if (!zone) return;
        DropZone::Of(*zone).AddDropListener([this, handler](Node& dragged) {
            if (auto* die = dragged.GetBehaviour<ShipDie>()) (this->*handler)(*die);
        });
        // Zones start out inactive; OnDieDragBegan enables the fitting one for the length of a
        // drag.
        zone->SetActive(false);
    };
    wire(_dropZoneCommander, &ShipDie::OnDroppedOnCommanderZone);
    wire(_dropZoneScanner, &ShipDie::OnDroppedOnScannerZone);
    wire(_dropZoneInfirmary, &ShipDie::OnDroppedOnInfirmaryZone);
    // The view setup gives a die its drag behaviour; the face selector's dice have none.
    _dragView = GetNode().GetBehaviour<::Draggable>();
    if (_dragView) {
        _dragView->AddDragBeganListener([this] { OnDragBegan(); });
        _dragView->AddDragEndedListener([this] { OnDragEnded(); });
    }
    UpdateLook();
}

void ShipDie::UpdateLook() {
    // Only None counts as pool here. It shows the top image and uses the negative offset; all
    // other states, Used included, fade the top out and use the positive one.
    bool pool = _state == State::None;
    bool animate = GetNode().GetEngine() != nullptr;
    float duration = _animationDuration;
    auto raise = [&](Node* node) {
        if (!node) return;
        // The target is a fixed height, not a step from the present one, so repeated redraws do
        // not add up. The horizontal position is kept.
        Vec2 to{node->rect.anchoredPosition.x, pool ? -kRaiseOffset : kRaiseOffset};
        if (animate) {
            AnimationTarget::Of(*node).Run<AnimationMoveTo>(duration, to);
        } else {
            node->rect.anchoredPosition = to;
        }
    };
    if (_imageTop) {
        if (animate) {
            AnimationTarget::Of(*_imageTop).Run<AnimationFadeTo>(duration, pool ? 1.0f : 0.0f);
        } else {
            _imageTop->opacity = pool ? 1.0f : 0.0f;
        }
        raise(_imageTop);
    }
    raise(_imagePosition);
    if (_imageBottom) {
        Color tint = colorForState[Index(_state)];
        if (animate) {
            AnimationTarget::Of(*_imageBottom).Run<AnimationTintTo>(duration, tint);
        } else {
            if (!_imageBottom->graphic) _imageBottom->graphic.emplace();
            _imageBottom->graphic->color = tint;
        }
    }
    if (_stateMarker) {
        const char* marker = kStateMarkers[Index(_state)];
        _stateMarker->SetActive(*marker != 0);
        if (*marker) {
            if (!_stateMarker->graphic) _stateMarker->graphic.emplace();
            _stateMarker->graphic->kind = Graphic::Kind::Image;
            _stateMarker->graphic->image = marker;
        }
    }
    RefreshFacePicture();
    // Comes with every redraw, because a new face or state can change whether the die may be
    // tapped or dragged.
    UpdateInteractability();
}

void ShipDie::RefreshFacePicture() {
    // Without a position node the picture hangs directly under the die.
    Node* holder = _imagePosition ? _imagePosition : &GetNode();
    Color tint = _state == State::Used ? kColorFaceUsed : kColorFaceRegular;
    std::string picture = GetFaceImage();
    bool animate = GetNode().GetEngine() != nullptr && holder->ActiveInHierarchy();
    // Same picture: only the tint may have changed, so the node is kept. Otherwise every redraw
    // would build a new child and cross-fade a face into itself.
    if (_image && _image->graphic && _image->graphic->image == picture) {
        if (animate) {
            AnimationTarget::Of(*_image).Run<AnimationTintTo>(_animationDuration, tint);
        } else {
            _image->graphic->color = tint;
        }
        return;
    }
    if (_image) {
        Node* old = _image;
        // Forgotten before the fade begins, so a refresh during the fade works on the new picture.
        // The old node is held by the callback alone, which destroys it once it has faded out.
        _image = nullptr;
        if (animate) {
            auto fadeOut = std::make_unique<AnimationSequence>();
            fadeOut->Add<AnimationFadeTo>(_animationDuration, 0.0f);
            fadeOut->Add<AnimationCallback>([old] { old->Destroy(); });
            AnimationTarget::Of(*old).RunAnimation(std::move(fadeOut));
        } else {
            old->Destroy();
        }
    }
    Node& image = holder->CreateChild("Face");
    // Anchored to the corners with no extra size, the picture fills its holder.
    image.rect.anchorMin = {0, 0};
    image.rect.anchorMax = {1, 1};
    image.rect.sizeDelta = {0, 0};
    Graphic g;
    g.kind = Graphic::Kind::Image;
    g.image = picture;
    g.color = tint;
    // The picture takes no pointer hits, so it cannot cover the die's button.
    g.raycastTarget = false;
    image.graphic = g;
    _image = &image;
    if (animate) {
        image.opacity = 0.0f;
        AnimationTarget::Of(image).Run<AnimationFadeTo>(_animationDuration, 1.0f);
    }
}

GameController* ShipDie::GetGameController() const {
    return _delegate ? _delegate->GetGameController() : nullptr;
}

ThreatArea* ShipDie::GetThreatArea() const {
    GameController* controller = GetGameController();
    return controller ? controller->threatArea() : nullptr;
}

void ShipDie::UpdateInteractability() {
    GameController* controller = GetGameController();
    IGameInteractionState* state = controller ? controller->GetInteractionState() : nullptr;
    // Without a delegate, a controller or a current interaction state the die cannot be pressed.
    _interactable = state && state->IsDieInteractable(*this);
    if (button && button->button) button->button->interactable = _interactable;

    Engine* engine = GetNode().GetEngine();
    bool dragAndDrop = false;
    bool tutorial = false;
    // Without a game context both values stay false, which keeps dragging off.
    if (engine && engine->GameContext()) {
        dragAndDrop =
            Services::Of(*engine).settings.GetValueBool(GameSettings::Setting::DragAndDrop);
        TutorialGates* manager = Services::Of(*engine).tutorialManager;
        tutorial = manager && manager->IsTutorialInProgress();
    }
    // Dragging is narrower than tapping: a die used already may still be tapped if the interaction
    // state allows it, but a drag also needs the setting on, no tutorial in progress and the state
    // None.
    _draggable.Active = _interactable && dragAndDrop && !tutorial && _state == State::None;
    // Blocked is worked out only while dragging is on; otherwise it keeps its last value.
    if (_draggable.Active) {
        ThreatArea* threats = GetThreatArea();
        _draggable.Blocked = threats && threats->GetAnyEnemyBlocksAssignment(face, true);
    }
    if (_dragView) {
        _dragView->Active = _draggable.Active;
        _dragView->Blocked = _draggable.Blocked;
    }
}

void ShipDie::OnPressed() {
    Engine* engine = GetNode().GetEngine();
    TutorialGates* tutorial = engine ? Services::Of(*engine).tutorialManager : nullptr;
    // The tutorial recognises the die by its node's name. The check precedes the sound, so a
    // refused tap is silent as well.
    if (tutorial && !tutorial->IsButtonAllowed(GetNode().Name())) return;
    PlaySound(static_cast<int32_t>(AudioMaster::SoundId::Click));
    if (_delegate) _delegate->OnDieClicked(*this);
}

void ShipDie::OnDragBegan() {
    if (_delegate) _delegate->OnDieDragBegan(*this);
}

void ShipDie::OnDragEnded() {
    if (_delegate) _delegate->OnDieDragEnded(*this);
}

void ShipDie::EnableDropZone(Node* zone, bool enabled) {
    if (zone) DropZone::Of(*zone).SetEnabled(enabled);
}

// Asked of the die under the zone: its own state must be None, and the dragged die must be another
// one showing Commander. A threat that blocks the dragged face closes the zone.
bool ShipDie::CommanderZoneAccepts(const ShipDie& dragged) const {
    ThreatArea* threats = GetThreatArea();
    bool blocking = threats && threats->GetAnyEnemyBlocksAssignment(dragged.face, false);
    return !blocking && _state == State::None && &dragged != this &&
           dragged.face == Face::Commander;
}

// The state decides here, not the face: only a die already locked as a scanner takes the Medical
// die.
bool ShipDie::ScannerZoneAccepts(const ShipDie& dragged) const {
    ThreatArea* threats = GetThreatArea();
    bool blocking = threats && threats->GetAnyEnemyBlocksAssignment(dragged.face, false);
    return !blocking && _state == State::Scanner && dragged.face == Face::Medical;
}

bool ShipDie::InfirmaryZoneAccepts(const ShipDie& dragged) const {
    ThreatArea* threats = GetThreatArea();
    bool blocking = threats && threats->GetAnyEnemyBlocksAssignment(dragged.face, false);
    return !blocking && _state == State::Infirmary && dragged.face == Face::Medical;
}

// Called on the dragged die. It asks the interaction state afresh instead of using _interactable,
// which dates from the last redraw and may be out of date by the time of the drop.
bool ShipDie::CanActOnDrop() const {
    GameController* controller = GetGameController();
    IGameInteractionState* state = controller ? controller->GetInteractionState() : nullptr;
    return _state == State::None && state && state->IsDieInteractable(*this);
}

// The three tests need this die to be in three different states, so at most one zone opens. With a
// Medical die in hand, a die in the infirmary opens only its infirmary zone.
void ShipDie::OnDieDragBegan(ShipDie& die) {
    EnableDropZone(_dropZoneCommander, CommanderZoneAccepts(die));
    EnableDropZone(_dropZoneScanner, ScannerZoneAccepts(die));
    EnableDropZone(_dropZoneInfirmary, InfirmaryZoneAccepts(die));
}

void ShipDie::OnDieDragEnded(ShipDie&) {
    EnableDropZone(_dropZoneCommander, false);
    EnableDropZone(_dropZoneScanner, false);
    EnableDropZone(_dropZoneInfirmary, false);
}

void ShipDie::OnDroppedOnCommanderZone(ShipDie& dragged) {
    // Both dice are tested again, as either may have changed since the drag began.
    if (!dragged.CanActOnDrop() || !CommanderZoneAccepts(dragged)) return;
    // The change of face by a dropped Commander die belongs to the change-die interaction
    // (GameInteractionStateChangeDie::OnDieDraggedToDie), which the controller reaches here.
    GameController* controller = GetGameController();
    if (controller) controller->OnCommanderDraggedToDie(*this, dragged);
}

void ShipDie::OnDroppedOnScannerZone(ShipDie& dragged) {
    if (!dragged.CanActOnDrop() || !ScannerZoneAccepts(dragged)) return;
    // The Medical die is spent before the controller acts, so the controller already finds it out
    // of the pool.
    dragged.RestoreStateSilently(State::Used);
    // The dragged die pays and this one is the scanner to return.
    if (GameController* controller = GetGameController()) controller->ReturnScanner(&dragged, this);
}

void ShipDie::OnDroppedOnInfirmaryZone(ShipDie& dragged) {
    if (!dragged.CanActOnDrop() || !InfirmaryZoneAccepts(dragged)) return;
    dragged.RestoreStateSilently(State::Used);
    // Only the Medical die is passed on; the call does not name the die it was dropped on.
    if (GameController* controller = GetGameController()) controller->ReturnFromInfirmary(dragged);
}

void ShipDie::PlaySound(int32_t soundId) {
    // Without an engine nothing plays, so the model methods also work on a die that is not in a
    // scene.
    if (Engine* engine = GetNode().GetEngine()) {
        AudioMaster::Play(*engine, static_cast<AudioMaster::SoundId>(soundId));
    }
}
