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
    old.reset();
    _sceneName.clear();
}

void Engine::InstallScene(const std::string& name, std::unique_ptr<Node> root) {
    _root = std::move(root);
    _sceneName = name;
    _root->rect.anchorMin = _root->rect.anchorMax = {0, 0};
    _root->rect.pivot = {0, 0};
    _root->rect.anchoredPosition = {0, 0};
    _root->rect.sizeDelta = _referenceSize;
    _root->SetEngineRecursive(this);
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

void Engine::CollectActive(Node& node, std::vector<Node*>& out) {
    if (!node.ActiveSelf() || node.IsDestroyed()) return;
    out.push_back(&node);
    for (auto& c : node.Children()) CollectActive(*c, out);
}

void Engine::UpdateBehaviours(float dt) {
    if (!_root) return;
    // A snapshot keeps the walk stable while behaviours add, move or hide nodes; nodes made
    // during this step are first updated in the next frame.
    _updateList.clear();
    CollectActive(*_root, _updateList);
    Node* rootAtStart = _root.get();
    // Every node of the snapshot is active; its activity is asked again only once the tree
    // has changed since the snapshot was taken.
    const uint64_t changesAtStart = _hierarchyChanges;
    auto stillActive = [this, changesAtStart](const Node& node) {
        return _hierarchyChanges == changesAtStart || node.ActiveInHierarchy();
    };
    for (size_t i = 0; i < _updateList.size(); ++i) {
        if (_root.get() != rootAtStart) return;
        Node* node = _updateList[i];
        if (!stillActive(*node)) continue;
        auto& behaviours = node->_behaviours;
        for (size_t b = 0; b < behaviours.size(); ++b) {
            Behaviour* behaviour = behaviours[b].get();
            if (!behaviour->_enabledCalled) continue;
            if (!behaviour->_started) {
                behaviour->_started = true;
                behaviour->Start();
                if (!stillActive(*node)) break;
            }
            behaviour->Update(dt);
            if (!stillActive(*node)) break;
        }
    }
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
    if (_root) LayoutNode(*_root);
}

void Engine::LayoutNode(Node& node) {
    if (!node.ActiveSelf()) return;
    for (auto& c : node.Children()) LayoutNode(*c);
    if (!node.layoutGroup) return;
    const LayoutGroup& group = *node.layoutGroup;
    Vec2 size = node.Size();
    float cursor = group.paddingStart.value_or(group.padding);
    bool laidOut = false;
    for (auto& child : node.Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed()) continue;
        laidOut = true;
        Node& c = *child;
        Vec2 childSize = c.Size();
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
        Vec2 s = node.Size();
        if (group.vertical)
            s.y = extent;
        else
            s.x = extent;
        node.SetSize(s);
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
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::PointerHover:
                _hoverPoint = e.position;
                hoverMoved = true;
                break;
            case InputEvent::Kind::PointerDown:
                HandlePointerDown(e.position);
                break;
            case InputEvent::Kind::PointerMove:
                HandlePointerMove(e.position);
                break;
            case InputEvent::Kind::PointerUp:
                HandlePointerUp(e.position);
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
// Hit test in draw order: a node is drawn before its children, children in list order, so
// the last hit found is the topmost.
void HitWalk(Node& node, Vec2 p, const Rect* clip, Node*& best) {
    if (!node.ActiveSelf() || node.IsDestroyed()) return;
    bool receives = (node.graphic && node.graphic->raycastTarget) || node.button;
    // The rectangle is needed only by a node that can be hit or that clips its children.
    Rect r;
    if (receives || node.clipChildren) r = node.WorldRect();
    bool inside = receives && r.Contains(p) && (!clip || clip->Contains(p));
    if (inside) best = &node;
    Rect childClip;
    const Rect* nextClip = clip;
    if (node.clipChildren) {
        childClip = clip ? clip->Intersect(r) : r;
        nextClip = &childClip;
    }
    for (auto& c : node.Children()) HitWalk(*c, p, nextClip, best);
}
}  // namespace

Node* Engine::HitTest(Vec2 point) const {
    if (!_root) return nullptr;
    Node* best = nullptr;
    HitWalk(*_root, point, nullptr, best);
    return best;
}

Node* Engine::TapTarget(Vec2 point) const {
    for (Node* n = HitTest(point); n; n = n->Parent()) {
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
    // The topmost drop zone under the point, ignoring the dragged node itself and zones
    // clipped away (a card scrolled out of its column's view).
    Node* best = nullptr;
    std::function<void(Node&, bool)> walk = [&](Node& n, bool clipped) {
        if (!n.ActiveSelf() || n.IsDestroyed() || &n == _dragged) return;
        if (n.dropZone && !clipped && n.WorldRect().Contains(p)) best = &n;
        bool clipsChildren = clipped || (n.clipChildren && !n.WorldRect().Contains(p));
        for (auto& c : n.Children()) walk(*c, clipsChildren);
    };
    walk(*_root, false);
    return best;
}

void Engine::HandlePointerDown(Vec2 p) {
    _pointerDown = true;
    _pressPoint = p;
    _pressed = TapTarget(p);
    _dragCandidate = nullptr;
    for (Node* n = HitTest(p); n; n = n->Parent()) {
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

void Engine::HandlePointerUp(Vec2 p) {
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
    if (pressed && TapTarget(p) == pressed && pressed->button) {
        // A copy of the button: a listener may destroy the node.
        Button button = *pressed->button;
        button.Tap();
    }
}
