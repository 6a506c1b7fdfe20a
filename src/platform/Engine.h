#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/InputEvent.h"
#include "platform/Node.h"
#include "platform/Platform.h"
#include "platform/RoutineScheduler.h"

// Runs the scene tree frame by frame. One Tick(dt) is, in this fixed order:
//   1. deliver the queued input (taps, drags, drops, pointer enter/exit, the back key);
//   2. update every behaviour of every active node, in tree order (parents first);
//   3. resume the step routines whose wait is over, in start order;
//   4. apply destroys and a requested scene change, then lay out groups;
//   5. (front end only) draw.
// The game's timing rules depend on this order.
class Engine {
public:
    using SceneFactory = std::function<std::unique_ptr<Node>(Engine&)>;

    explicit Engine(Platform& platform);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Platform& GetPlatform() const { return _platform; }
    // The game's shared services for this run; the game layer sets and reads it through its
    // own typed accessor (Services::Of), the engine never looks inside.
    void SetGameContext(void* context) { _gameContext = context; }
    void* GameContext() const { return _gameContext; }

    // --- Scenes -----------------------------------------------------------------------------
    void RegisterScene(const std::string& name, SceneFactory factory);
    bool HasScene(const std::string& name) const;
    // Replaces the current scene at the end of this frame (step 4).
    void LoadScene(const std::string& name);
    // Replaces the current scene at once (start-up, tests).
    bool LoadSceneNow(const std::string& name);
    const std::string& SceneName() const { return _sceneName; }
    // Ends the current scene (its behaviours and routines) and leaves no scene.
    void UnloadScene() { TearDownScene(); }
    // Asks for the end of the program: at step 4 of this frame the scene is unloaded (a
    // scene change asked for in the same frame is dropped) and no scene follows; the front
    // end leaves its loop and a script ends.
    void Quit() { _quitRequested = true; }
    // Called after a scene change request that names no registered scene.
    void SetUnknownSceneHandler(std::function<void(const std::string&)> handler) {
        _unknownSceneHandler = std::move(handler);
    }
    Node* Root() const { return _root.get(); }
    // The size of the scene's reference layout, in layout units.
    Vec2 ReferenceSize() const;
    void SetReferenceSize(Vec2 size);

    // --- Frames -----------------------------------------------------------------------------
    void Tick(float dt);
    uint64_t FrameCount() const { return _frame; }
    double FrameTime() const { return _time; }  // sum of the frame steps so far
    float LastDeltaTime() const { return _lastDt; }

    // --- Routines ---------------------------------------------------------------------------
    uint64_t StartRoutine(Node& owner, Routine routine);
    RoutineScheduler& Routines() { return _routines; }

    // --- Input ------------------------------------------------------------------------------
    void QueueInput(const InputEvent& event);
    // True during the frame in which the back key went down.
    bool BackPressedThisFrame() const { return _backThisFrame; }
    // The keyboard shortcuts pressed during this frame, in order.
    const std::vector<InputEvent>& ShortcutsThisFrame() const { return _shortcutsThisFrame; }
    // The topmost node under `point` that receives raycasts, or null.
    Node* HitTest(Vec2 point) const;
    // The button that a tap at `point` would reach: the hit node or its nearest ancestor
    // with a button, when that button is interactable; otherwise null.
    Node* TapTarget(Vec2 point) const;
    // Distance in layout units the pointer must travel before a press becomes a drag.
    static constexpr float kDragThreshold = 10.0f;
    Node* DraggedNode() const { return _dragged; }
    // The button a resting mouse is over; null when none. Its Button part (and that of the
    // button a held press started on) carries the same as a flag.
    Node* HoveredNode() const { return _hoveredButton; }

    // --- Tree helpers -----------------------------------------------------------------------
    Node* Find(std::string_view name) const { return _root ? _root->Find(name) : nullptr; }
    void QueueDestroy(Node& node);
    // Applies the layout groups of the tree (also run at the end of every frame).
    void RebuildLayout();

    // Whether anything could change on screen without input (a running animation or
    // routine); the front end sleeps when nothing does.
    bool IsIdle() const;
    // Called by behaviours that animate, so the front end knows the frame is not idle.
    void MarkBusy() { _busy = true; }
    // Called by nodes when something may change which nodes are active (shown, hidden,
    // destroyed, moved); the update walk re-checks a node's activity only after such a change.
    void NoteHierarchyChange() {
        ++_hierarchyChanges;
        NoteTreeChange();
    }
    // Called by nodes when the tree's shape or order changes (a child added, moved or
    // reordered): the update walk and the layout pass list their nodes again before their next
    // run, so a frame in which nothing changed does not search the tree.
    void NoteTreeChange() { _updateListStale = _layoutListStale = true; }
    // Called when a node gains or loses its layout group.
    void NoteLayoutGroupsChanged() { _layoutListStale = true; }
    // Called when a node of this engine's tree gets a behaviour, or one of its behaviours
    // wakes: the update walk lists the node again.
    void NoteUpdateNeeded(Node& node);

private:
    void DeliverInput();
    void HandlePointerDown(Vec2 p);
    void HandlePointerMove(Vec2 p);
    void HandlePointerUp(Vec2 p, bool followsPress);
    void HandleWheel(Vec2 p, float delta);
    // Works out the hovered and the pressed button of this frame and moves their flags.
    void UpdatePointerStates(bool hoverMoved);
    Node* DropZoneUnder(Vec2 p) const;
    // The button a tap on `hit` reaches (see TapTarget).
    static Node* TapTargetOf(Node* hit);
    void UpdateBehaviours(float dt);
    void ApplyDestroys();
    void ApplySceneChange();
    void InstallScene(const std::string& name, std::unique_ptr<Node> root);
    void TearDownScene();
    void ListUpdatedNodes();
    void ListUpdatedNodes(Node& node);
    static bool HasUpdates(const Node& node);
    void DropSleepingNodes();
    void ListLayoutGroups(Node& node);
    void LayOutGroup(Node& node);
    Vec2 AncestorSizeInPass(Node& node);
    void ForgetTree();

    Platform& _platform;
    void* _gameContext = nullptr;
    std::map<std::string, SceneFactory> _scenes;
    std::function<void(const std::string&)> _unknownSceneHandler;
    std::unique_ptr<Node> _root;
    std::string _sceneName;
    std::optional<std::string> _pendingScene;
    bool _quitRequested = false;
    Vec2 _referenceSize{540, 960};

    RoutineScheduler _routines;
    std::vector<Node*> _pendingDestroys;
    // The active nodes with a behaviour to start or update, in tree order, kept from frame to
    // frame until the tree changes. Each listing is a walk with its own stamp; the nodes it
    // saw carry the stamp and their place in tree order.
    std::vector<Node*> _updateList;
    bool _updateListStale = true;  // the tree changed: list again from the root
    uint64_t _walkStamp = 0;
    uint32_t _walkedNodes = 0;
    bool _walking = false;
    size_t _walkIndex = 0;
    // The active nodes with a layout group, children before parents.
    std::vector<Node*> _layoutGroups;
    bool _layoutListStale = true;
    uint64_t _layoutPass = 0;
    std::vector<InputEvent> _input;
    bool _backThisFrame = false;
    std::vector<InputEvent> _shortcutsThisFrame;
    bool _busy = false;
    uint64_t _hierarchyChanges = 0;

    // Pointer state.
    bool _pointerDown = false;
    Vec2 _pressPoint{};
    Node* _pressed = nullptr;  // the tap target under the press
    Node* _dragCandidate = nullptr;
    Node* _dragged = nullptr;
    Node* _hoveredZone = nullptr;
    // Where a mouse rests (none before it first moves: a touch screen has no hover).
    std::optional<Vec2> _hoverPoint;
    Node* _hoveredButton = nullptr;
    Node* _pressedButton = nullptr;
    uint64_t _hoverChanges = 0;

    uint64_t _frame = 0;
    double _time = 0.0;
    float _lastDt = 0.0f;
};
