#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "persistence/CrewDieFace.h"
#include "platform/Behaviour.h"
#include "platform/Math.h"

class GameController;
class Draggable;
class Node;
class ShipDiceDelegate;
class ThreatArea;

// One crew die: its model (face and state) and the view that shows it (face picture, tinted
// base, raised or lowered look) and receives taps, drags and drops. The six crew dice are
// named "ShipDie01" to "ShipDie06" in row order; the tutorial and the saved missions find them
// by these names.
class ShipDie : public Behaviour {
public:
    using Face = CrewDieFace;
    static constexpr int32_t kFaceCount = kCrewDieFaceCount;
    // A roll draws one of the first six faces.
    static constexpr int32_t kRolledFaceCount = 6;

    using State = CrewDieState;
    static constexpr int32_t kStateCount = kCrewDieStateCount;

    // Picture names under "DieFaces/" and name keys, by face.
    static const std::array<const char*, kFaceCount> imageForFace;
    static const std::array<const char*, kFaceCount> tidForFace;
    // Tint of the die's base, by state.
    static const std::array<Color, kStateCount> colorForState;
    // Tint of the face picture of a used die, and of any other.
    static constexpr Color kColorFaceUsed{0.5f, 0.5f, 0.5f, 1.0f};
    static constexpr Color kColorFaceRegular{1.0f, 1.0f, 1.0f, 1.0f};
    // How far (in layout units) the top plate and the face picture sit above the die's centre
    // when the die is in the pool, and below it otherwise.
    static constexpr float kRaiseOffset = 4.0f;

    // The view objects a die works with; made by the scene (or a test) and handed over once.
    struct Views {
        Node* button = nullptr;         // carries the Button part; often the die's own node
        Node* imagePosition = nullptr;  // holder of the face picture
        Node* imageTop = nullptr;       // top plate
        Node* imageBottom = nullptr;    // base
        Node* dropZoneCommander = nullptr;
        Node* dropZoneScanner = nullptr;
        Node* dropZoneInfirmary = nullptr;
        Node* stateMarker = nullptr;  // optional corner mark, so states read without colour
    };

    // Flags of the die's drag source: whether it can be dragged at all and whether a threat
    // keeps it on a short leash. The die's Draggable (when the view setup gave it one) obeys
    // them.
    struct DraggableFlags {
        bool Active = false;
        bool Blocked = false;
    };

    ShipDie() = default;
    explicit ShipDie(const Views& views, float animationDuration = 0.15f);

    // --- Model ------------------------------------------------------------------------------
    Face GetFace() const { return face; }
    State GetState() const { return _state; }
    // The translated name of the face.
    std::string GetFaceName() const;
    // "DieFaces/" followed by the face's picture name.
    std::string GetFaceImage() const { return GetImageForFace(face); }
    static std::string GetImageForFace(Face face);
    static const char* FaceName(Face face);     // "Commander" ... "None"
    static const char* StateName(State state);  // "None" ... "Distracted"
    // The corner mark that shows `state`; empty for the pool states, which have none.
    static const char* MarkerForState(State state);
    static bool FaceFromName(const std::string& name, Face& out);
    static bool StateFromName(const std::string& name, State& out);

    // Rolls when the die is in state None: the new face is taken at once and shown after
    // `delay`. False (and nothing changes) in any other state.
    bool Roll(float delay);
    void SetFace(Face newFace) { SetFace(newFace, 0.0f); }
    // The face changes at once; the picture follows after `delay` seconds.
    void SetFace(Face newFace, float delay);
    // A die in state None showing Scanner answers true and locks after `delay` seconds
    // (state Scanner, sound Scanner); any other die answers false.
    bool CheckScanner(float delay);
    // Infirmary and Distracted play their sound and clear the face.
    void SetState(State state);
    // Sets the state and refreshes the look without the sounds and face changes of SetState
    // (restores by undo, drops that mark the dragged die used).
    void RestoreStateSilently(State state);
    // Back to the pool as used: a scanner face is cleared, any other face stays.
    void SetReturn();
    // Start of a player phase: a die in the pool loses its face and is ready to roll.
    void Gather();
    bool IsPendingAssign() const { return _state == State::None; }
    bool IsInPlayerPool() const { return _state == State::None || _state == State::Used; }
    bool IsBlocked() const { return _state == State::Infirmary || _state == State::Scanner; }

    // --- View -------------------------------------------------------------------------------
    // Brings the look in line with the model (over the animation duration) and refreshes the
    // interactability.
    void UpdateLook();
    void UpdateInteractability();
    bool IsInteractable() const { return _interactable; }
    void SetDelegate(ShipDiceDelegate* shipDiceDelegate) { _delegate = shipDiceDelegate; }
    ShipDiceDelegate* GetDelegate() const { return _delegate; }
    // The controller of the delegate, or null before the game is set up.
    GameController* GetGameController() const;
    // A tap on the die.
    void OnPressed();
    // Another die (or this one) starts or stops being dragged: the drop zones of this die.
    void OnDieDragBegan(ShipDie& die);
    void OnDieDragEnded(ShipDie& die);
    // Whether this die's zones accept `dragged`: they are shown during its drag, and a drop
    // is taken only when they still accept it.
    bool CommanderZoneAccepts(const ShipDie& dragged) const;
    bool ScannerZoneAccepts(const ShipDie& dragged) const;
    bool InfirmaryZoneAccepts(const ShipDie& dragged) const;
    // Whether a dropped die may still act: it is unassigned and the current interaction state
    // lets it be used (a threat may have taken it while it was dragged).
    bool CanActOnDrop() const;
    // Drops of another die on this one's zones.
    void OnDroppedOnCommanderZone(ShipDie& dragged);
    void OnDroppedOnScannerZone(ShipDie& dragged);
    void OnDroppedOnInfirmaryZone(ShipDie& dragged);
    // The drag source's flags.
    const DraggableFlags& Draggable() const { return _draggable; }
    // The die's drag behaviour, or null when it cannot be dragged (the face selector's dice).
    ::Draggable* DragView() const { return _dragView; }
    // The die's own drag began or ended (from the drag source).
    void OnDragBegan();
    void OnDragEnded();

    float AnimationDuration() const { return _animationDuration; }
    Node* FacePicture() const { return _image; }
    Node* ButtonNode() const { return button; }

    // Wires the button and the drop zones and shows the model; runs once (Start, or the
    // dice area's set-up, whichever comes first).
    void SetUpViews();
    void Start() override;

    // The tap target of the die; its interactable flag is the die's interactability.
    Node* button = nullptr;
    // Current face; the model changes at once, the picture may follow later.
    Face face = Face::None;

private:
    void RefreshFacePicture();
    void PlaySound(int32_t soundId);
    ThreatArea* GetThreatArea() const;
    void EnableDropZone(Node* zone, bool enabled);

    float _animationDuration = 0.15f;
    Node* _imagePosition = nullptr;
    Node* _imageTop = nullptr;
    Node* _imageBottom = nullptr;
    Node* _image = nullptr;
    Node* _stateMarker = nullptr;
    DraggableFlags _draggable;
    ::Draggable* _dragView = nullptr;
    Node* _dropZoneCommander = nullptr;
    Node* _dropZoneScanner = nullptr;
    Node* _dropZoneInfirmary = nullptr;
    State _state = State::None;
    ShipDiceDelegate* _delegate = nullptr;
    bool _interactable = false;
    bool _viewsSetUp = false;
};

// Short names for code that only needs the enumerations.
using ShipDieFace = ShipDie::Face;
using ShipDieState = ShipDie::State;
