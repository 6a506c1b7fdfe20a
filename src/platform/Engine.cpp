#include "platform/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

Engine::Engine(Platform& platform) : _platform(platform) {}

Engine::~Engine() {
    TearDownScene();
}

// --- Scenes ---------------------------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, SceneFactory factory) {
    _scenes[name] = std::move(factory);
}

bool Engine::HasScene(const std::string& name) const {
    return _scenes.count(name) > 0;
}

void Engine::LoadScene(const std::string& name) {
    _pendingScene = name;
}

bool Engine::LoadSceneNow(const std::string& name) {
    auto it = _scenes.find(name);
    if (it == _scenes.end()) {
        _platform.log.Error("Unknown scene: " + name);
        if (_unknownSceneHandler) _unknownSceneHandler(name);
        return false;
    }
    TearDownScene();
    // A scene loaded after a quit (a test going on) runs again.
    _quitRequested = false;
    std::unique_ptr<Node> root = it->second(*this);
    InstallScene(name, std::move(root));
    return true;
}

void Engine::TearDownScene() {
    if (!_root) return;
    std::unique_ptr<Node> old = std::move(_root);
    if (old->ActiveInHierarchy()) old->PropagateActivation(false);
    old->MarkDestroyedRecursive();
    old->CallOnDestroyRecursive();
    _routines.StopAll();
    _pendingDestroys.clear();
    _pressed = _dragCandidate = _dragged = _hoveredZone = nullptr;
    _hoveredButton = _pressedButton = nullptr;
    _pointerDown = false;
    ForgetTree();
    old.reset();
    _sceneName.clear();
}

void Engine::ForgetTree() {
    _updateList.clear();
    _layoutGroups.clear();
    NoteTreeChange();
}

void Engine::InstallScene(const std::string& name, std::unique_ptr<Node> root) {
    _root = std::move(root);
    _sceneName = name;
    _root->rect.anchorMin = _root->rect.anchorMax = {0, 0};
    _root->rect.pivot = {0, 0};
    _root->rect.anchoredPosition = {0, 0};
    _root->rect.sizeDelta = _referenceSize;
    _root->SetEngineRecursive(this);
    ForgetTree();
    // A new scene is on screen: the frame that shows it is not idle.
    _busy = true;
    RebuildLayout();
    if (_root->ActiveInHierarchy()) _root->PropagateActivation(true);
}

Vec2 Engine::ReferenceSize() const {
    return _referenceSize;
}

void Engine::SetReferenceSize(Vec2 size) {
    _referenceSize = size;
    if (_root) _root->rect.sizeDelta = size;
}

void Engine::ApplySceneChange() {
    if (_quitRequested) {
        _pendingScene.reset();
        TearDownScene();
        return;
    }
    if (!_pendingScene) return;
    std::string name = *_pendingScene;
    _pendingScene.reset();
    LoadSceneNow(name);
}

// --- Frames ---------------------------------------------------------------------------------

void Engine::Tick(float dt) {
    ++_frame;
    _time += dt;
    _lastDt = dt;
    _busy = false;
    // Before input and behaviours: a routine they start waits from this frame, so it resumes
    // in a later one and its timed wait counts from the next frame's step.
    _routines.BeginFrame(_frame);
    DeliverInput();
    UpdateBehaviours(dt);
    _routines.Tick(dt, _frame);
    ApplyDestroys();
    ApplySceneChange();
    RebuildLayout();
}

void Engine::ListUpdatedNodes() {
    ++_walkStamp;
    _walkedNodes = 0;
    _updateList.clear();
    if (_root) ListUpdatedNodes(*_root);
    _updateListStale = false;
}

void Engine::ListUpdatedNodes(Node& node) {
    if (!node.ActiveSelf() || node.IsDestroyed()) return;
    node._seenInWalk = _walkStamp;
    node._walkOrder = _walkedNodes++;
    if (HasUpdates(node)) {
        node._listedInWalk = _walkStamp;
        _updateList.push_back(&node);
    }
    for (auto& c : node.Children()) ListUpdatedNodes(*c);
}

bool Engine::HasUpdates(const Node& node) {
    // A node whose behaviours are all started and asleep is left out: the walk would do
    // nothing there.
    return std::any_of(
        node._behaviours.begin(), node._behaviours.end(),
        [](const std::unique_ptr<Behaviour>& b) { return !b->_started || !b->_asleep; });
}

void Engine::DropSleepingNodes() {
    std::erase_if(_updateList, [](Node* node) {
        if (HasUpdates(*node)) return false;
        node->_listedInWalk = 0;
        return true;
    });
}

void Engine::NoteUpdateNeeded(Node& node) {
    // A listing from the root is due anyway, or the node is listed already.
    if (_updateListStale && !_walking) return;
    if (node._listedInWalk == _walkStamp) return;
    // Not active when the list was made: it is listed once it is shown, which changes the tree.
    if (node._seenInWalk != _walkStamp) return;
    // The list is kept in tree order. A walk under way updates the node in this frame when it
    // has not reached it yet, as a walk over every active node would; one it has passed is
    // updated from the next frame on.
    auto at = std::upper_bound(_updateList.begin(), _updateList.end(), node._walkOrder,
                               [](uint32_t order, const Node* n) { return order < n->_walkOrder; });
    const bool passed = _walking && static_cast<size_t>(at - _updateList.begin()) <= _walkIndex;
    _updateList.insert(at, &node);
    node._listedInWalk = _walkStamp;
    if (passed) ++_walkIndex;
}

void Engine::UpdateBehaviours(float dt) {
    if (!_root) return;
    // The list is a snapshot: the walk stays stable while behaviours add, move or hide nodes,
    // and nodes made during this step are first updated in the next frame.
    if (_updateListStale) ListUpdatedNodes();
    Node* rootAtStart = _root.get();
    // Every node of the snapshot is active; its activity is asked again only once the tree
    // has changed since the snapshot was taken.
    const uint64_t changesAtStart = _hierarchyChanges;
    auto stillActive = [this, changesAtStart](const Node& node) {
        return _hierarchyChanges == changesAtStart || node.ActiveInHierarchy();
    };
    bool sawSleepingNode = false;
    _walking = true;
    for (_walkIndex = 0; _walkIndex < _updateList.size(); ++_walkIndex) {
        if (_root.get() != rootAtStart) break;
        Node* node = _updateList[_walkIndex];
        if (!stillActive(*node)) continue;
        auto& behaviours = node->_behaviours;
        bool awake = false;
        for (size_t b = 0; b < behaviours.size(); ++b) {
            Behaviour* behaviour = behaviours[b].get();
            if (!behaviour->_enabledCalled) {
                awake = awake || !behaviour->_started || !behaviour->_asleep;
                continue;
            }
            if (!behaviour->_started) {
                behaviour->_started = true;
                behaviour->Start();
                if (_root.get() != rootAtStart || !stillActive(*node)) {
                    awake = true;
                    break;
                }
            }
            if (!behaviour->_asleep) {
                behaviour->Update(dt);
                if (_root.get() != rootAtStart) break;
            }
            awake = awake || !behaviour->_asleep;
            if (!stillActive(*node)) {
                awake = true;
                break;
            }
        }
        sawSleepingNode = sawSleepingNode || !awake;
    }
    _walking = false;
    if (_root.get() != rootAtStart) return;
    if (sawSleepingNode && !_updateListStale) DropSleepingNodes();
}

uint64_t Engine::StartRoutine(Node& owner, Routine routine) {
    if (!owner.ActiveInHierarchy()) {
        _platform.log.Warning("A step routine was started on the hidden node " + owner.Name());
        return 0;
    }
    _busy = true;
    return _routines.Start(owner, std::move(routine));
}

void Engine::QueueDestroy(Node& node) {
    _pendingDestroys.push_back(&node);
}

void Engine::ApplyDestroys() {
    while (!_pendingDestroys.empty()) {
        std::vector<Node*> batch;
        batch.swap(_pendingDestroys);
        for (Node* node : batch) {
            // A node may sit inside a subtree destroyed earlier in this batch.
            bool insideOther = std::any_of(batch.begin(), batch.end(), [&](Node* other) {
                return other != node && node->IsDescendantOf(*other);
            });
            if (insideOther) continue;
            for (Node** p : {&_pressed, &_dragCandidate, &_dragged, &_hoveredZone, &_hoveredButton,
                             &_pressedButton}) {
                if (*p && (*p == node || (*p)->IsDescendantOf(*node))) *p = nullptr;
            }
            node->CallOnDestroyRecursive();
            if (Node* parent = node->Parent()) {
                std::unique_ptr<Node> owned = parent->DetachChild(*node);
                owned.reset();
            } else if (node == _root.get()) {
                ForgetTree();
                _root.reset();
            }
        }
    }
}

bool Engine::IsIdle() const {
    return !_busy && _routines.RunningCount() == 0 && !_pointerDown;
}

// --- Layout groups --------------------------------------------------------------------------

void Engine::RebuildLayout() {
    if (!_root) return;
    if (_layoutListStale) {
        _layoutGroups.clear();
        ListLayoutGroups(*_root);
        _layoutListStale = false;
    }
    ++_layoutPass;
    for (Node* node : _layoutGroups) LayOutGroup(*node);
}

Vec2 Engine::AncestorSizeInPass(Node& node) {
    // Groups are laid out children first, so no group laid out before the one that asks
    // changes the rectangle of that group's ancestors or of theirs: an ancestor's size found
    // for one group holds for every later group under it in the same pass.
    if (!node.Parent()) return node.rect.sizeDelta;
    if (node._sizePass != _layoutPass) {
        node._passSize = node.SizeWithin(AncestorSizeInPass(*node.Parent()));
        node._sizePass = _layoutPass;
    }
    return node._passSize;
}

void Engine::ListLayoutGroups(Node& node) {
    if (!node.ActiveSelf()) return;
    for (auto& c : node.Children()) ListLayoutGroups(*c);
    if (node.layoutGroup) _layoutGroups.push_back(&node);
}

void Engine::LayOutGroup(Node& node) {
    const LayoutGroup& group = *node.layoutGroup;
    // The group's own size is unchanged by laying out its children, so it and the parent's
    // size are found once and every child's size follows from it.
    const Vec2 parentSize = node.Parent() ? AncestorSizeInPass(*node.Parent()) : Vec2{};
    const Vec2 size = node.Parent() ? node.SizeWithin(parentSize) : node.rect.sizeDelta;
    float cursor = group.paddingStart.value_or(group.padding);
    bool laidOut = false;
    for (auto& child : node.Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed()) continue;
        laidOut = true;
        Node& c = *child;
        Vec2 childSize = c.SizeWithin(size);
        if (c.layoutHoldsPosition) {
            cursor += (group.vertical ? childSize.y : childSize.x) + group.spacing;
        } else if (group.vertical) {
            c.rect.anchorMin = {0.0f, 0.0f};
            c.rect.anchorMax = {group.controlChildSize ? 1.0f : 0.0f, 0.0f};
            c.rect.pivot = {0.5f, 0.0f};
            if (group.controlChildSize) c.rect.sizeDelta.x = -2 * group.padding;
            c.rect.anchoredPosition = {group.controlChildSize ? 0.0f : size.x * 0.5f, cursor};
            cursor += childSize.y + group.spacing;
        } else {
            c.rect.anchorMin = {0.0f, 0.0f};
            c.rect.anchorMax = {0.0f, group.controlChildSize ? 1.0f : 0.0f};
            c.rect.pivot = {0.0f, 0.5f};
            if (group.controlChildSize) c.rect.sizeDelta.y = -2 * group.padding;
            c.rect.anchoredPosition = {cursor, group.controlChildSize ? 0.0f : size.y * 0.5f};
            cursor += childSize.x + group.spacing;
        }
    }
    if (group.fitContent) {
        float extent = cursor - (laidOut ? group.spacing : 0.0f) + group.padding;
        Vec2 fitted = size;
        if (group.vertical)
            fitted.y = extent;
        else
            fitted.x = extent;
        node.rect.sizeDelta = fitted - (node.rect.anchorMax - node.rect.anchorMin) * parentSize;
    }
}

// --- Input ----------------------------------------------------------------------------------

void Engine::QueueInput(const InputEvent& event) {
    _input.push_back(event);
}

void Engine::DeliverInput() {
    _backThisFrame = false;
    _shortcutsThisFrame.clear();
    std::vector<InputEvent> events;
    events.swap(_input);
    bool hoverMoved = false;
    bool pressedJustBefore = false;
    for (const InputEvent& e : events) {
        const bool followsPress = pressedJustBefore;
        pressedJustBefore = false;
        switch (e.kind) {
            case InputEvent::Kind::PointerHover:
                _hoverPoint = e.position;
                hoverMoved = true;
                break;
            case InputEvent::Kind::PointerDown:
                HandlePointerDown(e.position);
                pressedJustBefore = true;
                break;
            case InputEvent::Kind::PointerMove:
                HandlePointerMove(e.position);
                break;
            case InputEvent::Kind::PointerUp:
                HandlePointerUp(e.position, followsPress);
                // A mouse that let go hovers again where it rests.
                hoverMoved = true;
                break;
            case InputEvent::Kind::Back:
                _backThisFrame = true;
                break;
            case InputEvent::Kind::Shortcut:
                _shortcutsThisFrame.push_back(e);
                break;
            case InputEvent::Kind::Wheel:
                HandleWheel(e.position, e.scrollDelta);
                break;
        }
    }
    if (!events.empty()) _busy = true;
    UpdatePointerStates(hoverMoved);
}

void Engine::UpdatePointerStates(bool hoverMoved) {
    // The tree under a resting mouse changes too (a popup opens under it): it is looked at
    // again after each change of which nodes are shown, not only when the mouse moves.
    Node* hovered = _hoveredButton;
    if (hoverMoved || _hoverChanges != _hierarchyChanges) {
        _hoverChanges = _hierarchyChanges;
        hovered = _hoverPoint && !_pointerDown ? TapTarget(*_hoverPoint) : nullptr;
    }
    if (_pointerDown) hovered = nullptr;
    Node* pressed = _pointerDown && !_dragged ? _pressed : nullptr;
    if (hovered == _hoveredButton && pressed == _pressedButton) return;
    auto set = [](Node* node, bool Button::*flag, bool value) {
        if (node && node->button) node->button.value().*flag = value;
    };
    set(_hoveredButton, &Button::hovered, false);
    set(_pressedButton, &Button::pressed, false);
    _hoveredButton = hovered;
    _pressedButton = pressed;
    set(_hoveredButton, &Button::hovered, true);
    set(_pressedButton, &Button::pressed, true);
    _busy = true;
}

namespace {

// The path from the root down to the node a walk is visiting, each node's size and placement
// computed once on the way down. A point maps to the screen through the same steps, in the
// same order, as Node::ContentToWorld, so the rectangles are the same to the last bit.
class WorldPath {
public:
    // Deep enough for the game's trees, so a walk allocates once.
    WorldPath() { _levels.reserve(32); }

    // Enters `node`, the root or a child of the node entered last; returns its size.
    Vec2 Enter(const Node& node, Vec2 parentSize) {
        if (!node.Parent()) {
            _rootScale = {node.scale.x, node.scale.y};
            return node.rect.sizeDelta;
        }
        const Vec2 size = node.SizeWithin(parentSize);
        // Filled in place: a level built aside and copied in stalls on the copy.
        Level& level = _levels.emplace_back();
        level.rectMin = node.LocalRectMin(parentSize, size);
        level.pivotLocal = size * node.rect.pivot;
        level.scale = {node.scale.x, node.scale.y};
        return size;
    }
    void Leave(const Node& node) {
        if (node.Parent()) _levels.pop_back();
    }
    // The screen rectangle of the node entered last, whose size is `size`.
    Rect WorldRect(Vec2 size) const {
        Vec2 a = ToWorld({0, 0});
        Vec2 b = ToWorld(size);
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }

private:
    struct Level {
        Vec2 rectMin;
        Vec2 pivotLocal;
        Vec2 scale;
    };
    Vec2 ToWorld(Vec2 p) const {
        for (size_t k = _levels.size(); k-- > 0;) {
            const Level& l = _levels[k];
            p = {l.rectMin.x + l.pivotLocal.x + (p.x - l.pivotLocal.x) * l.scale.x,
                 l.rectMin.y + l.pivotLocal.y + (p.y - l.pivotLocal.y) * l.scale.y};
        }
        return Vec2{p.x * _rootScale.x, p.y * _rootScale.y};
    }

    std::vector<Level> _levels;
    Vec2 _rootScale{1, 1};
};

bool FarOutside(const Rect& r, Vec2 p) {
    const float margin =
        1e-4f * (1.0f + std::abs(r.x) + std::abs(r.y) + std::abs(r.w) + std::abs(r.h));
    return p.x < r.x - margin || p.y < r.y - margin || p.x >= r.x + r.w + margin ||
           p.y >= r.y + r.h + margin;
}

// Hit test in draw order: a node is drawn before its children, children in list order, so
// the last hit found is the topmost.
void HitWalk(Node& node, Vec2 p, const Rect* clip, WorldPath& path, Vec2 parentSize, Node*& best) {
    if (!node.ActiveSelf() || node.IsDestroyed()) return;
    const bool receives = (node.graphic && node.graphic->raycastTarget) || node.button;
    // Most nodes are such leaves (texts, pictures): nothing to find there.
    if (!receives && node.Children().empty()) return;
    const Vec2 size = path.Enter(node, parentSize);
    // The rectangle is needed only by a node that can be hit or that clips its children.
    Rect r;
    if (receives || node.clipChildren) r = path.WorldRect(size);
    bool inside = receives && r.Contains(p) && (!clip || clip->Contains(p));
    if (inside) best = &node;
    Rect childClip;
    const Rect* nextClip = clip;
    if (node.clipChildren) {
        childClip = clip ? clip->Intersect(r) : r;
        nextClip = &childClip;
    }
    // Everything below is hit only inside the clip: a point well outside it (past what the
    // rounding of nested clips could add) reaches nothing there, such as the cards scrolled
    // in their column when a die is tapped.
    if (!nextClip || !FarOutside(*nextClip, p)) {
        for (auto& c : node.Children()) HitWalk(*c, p, nextClip, path, size, best);
    }
    path.Leave(node);
}

// The topmost drop zone under the point, ignoring the dragged node itself and zones clipped
// away (a card scrolled out of its column's view).
void DropZoneWalk(Node& node, Vec2 p, const Node* dragged, bool clipped, WorldPath& path,
                  Vec2 parentSize, Node*& best) {
    if (!node.ActiveSelf() || node.IsDestroyed() || &node == dragged) return;
    const Vec2 size = path.Enter(node, parentSize);
    if (node.dropZone || node.clipChildren) {
        const bool inside = path.WorldRect(size).Contains(p);
        if (node.dropZone && !clipped && inside) best = &node;
        clipped = clipped || (node.clipChildren && !inside);
    }
    for (auto& c : node.Children()) DropZoneWalk(*c, p, dragged, clipped, path, size, best);
    path.Leave(node);
}

}  // namespace

Node* Engine::HitTest(Vec2 point) const {
    if (!_root) return nullptr;
    Node* best = nullptr;
    WorldPath path;
    HitWalk(*_root, point, nullptr, path, {}, best);
    return best;
}

Node* Engine::TapTarget(Vec2 point) const {
    return TapTargetOf(HitTest(point));
}

Node* Engine::TapTargetOf(Node* hit) {
    for (Node* n = hit; n; n = n->Parent()) {
        if (n->button) return n->button->interactable ? n : nullptr;
    }
    return nullptr;
}

void Engine::HandleWheel(Vec2 p, float delta) {
    // The innermost scroll view around what the pointer is over takes the turn; one that is
    // already at its end passes it on to the view around it.
    for (Node* n = HitTest(p); n; n = n->Parent()) {
        if (n->scrollView && n->scrollView->onWheel && n->scrollView->onWheel(delta)) return;
    }
}

Node* Engine::DropZoneUnder(Vec2 p) const {
    if (!_root) return nullptr;
    Node* best = nullptr;
    WorldPath path;
    DropZoneWalk(*_root, p, _dragged, false, path, {}, best);
    return best;
}

void Engine::HandlePointerDown(Vec2 p) {
    _pointerDown = true;
    _pressPoint = p;
    // One hit test serves the tap and the drag: nothing changes between them.
    Node* hit = HitTest(p);
    _pressed = TapTargetOf(hit);
    _dragCandidate = nullptr;
    for (Node* n = hit; n; n = n->Parent()) {
        if (n->dragSource) {
            _dragCandidate = n;
            break;
        }
    }
}

void Engine::HandlePointerMove(Vec2 p) {
    if (!_pointerDown) return;
    if (!_dragged && _dragCandidate) {
        Vec2 d = p - _pressPoint;
        if (std::sqrt(d.x * d.x + d.y * d.y) >= kDragThreshold) {
            DragSource& source = *_dragCandidate->dragSource;
            if (!source.canDrag || source.canDrag()) {
                _dragged = _dragCandidate;
                _pressed = nullptr;  // a drag is no tap
                if (source.onBeginDrag) source.onBeginDrag(p);
            } else {
                _dragCandidate = nullptr;
            }
        }
    }
    if (_dragged) {
        if (_dragged->dragSource && _dragged->dragSource->onDrag) _dragged->dragSource->onDrag(p);
        Node* zone = _dragged ? DropZoneUnder(p) : nullptr;
        if (zone != _hoveredZone) {
            if (_hoveredZone && _hoveredZone->dropZone->onPointerExit)
                _hoveredZone->dropZone->onPointerExit(_dragged);
            _hoveredZone = zone;
            if (zone && zone->dropZone->onPointerEnter) zone->dropZone->onPointerEnter(_dragged);
        }
    }
}

void Engine::HandlePointerUp(Vec2 p, bool followsPress) {
    if (!_pointerDown) return;
    HandlePointerMove(p);
    _pointerDown = false;
    if (_dragged) {
        Node* dragged = _dragged;
        Node* zone = DropZoneUnder(p);
        // As on a touch screen: the drop, then the end of the drag, then the pointer leaves.
        if (zone && zone->dropZone->onDrop) zone->dropZone->onDrop(*dragged);
        if (_dragged && _dragged->dragSource && _dragged->dragSource->onEndDrag)
            _dragged->dragSource->onEndDrag(p);
        if (_hoveredZone && _hoveredZone->dropZone && _hoveredZone->dropZone->onPointerExit)
            _hoveredZone->dropZone->onPointerExit(_dragged);
        _hoveredZone = nullptr;
        _dragged = nullptr;
        _dragCandidate = nullptr;
        return;
    }
    Node* pressed = _pressed;
    _pressed = nullptr;
    _dragCandidate = nullptr;
    // A release right after the press at the same place, with no drag between them, ran no
    // game code since the press's hit test: the tap target is the pressed button.
    const bool releasedInPlace = followsPress && p == _pressPoint;
    if (pressed && (releasedInPlace || TapTarget(p) == pressed) && pressed->button) {
        // A copy of the button: a listener may destroy the node.
        Button button = *pressed->button;
        button.Tap();
    }
}
