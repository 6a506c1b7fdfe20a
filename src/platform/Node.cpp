/*
 * Keeps the scene tree, runs the behaviours' activation hooks and turns anchored rectangles into
 * screen positions. A parent owns its children, while _parent and _engine are plain back pointers
 * that adding, moving and detaching must keep in step. Changes in a live scene are reported to the
 * engine, and PropagateActivation runs only when a node's effective activity changes. Destroying
 * there happens in two stages: the subtree is disabled and marked at once, then queued with the
 * engine. Sizes and positions are not stored here but worked out from the ancestors on request.
 */
#include "platform/Node.h"

#include <algorithm>
#include <vector>

#include "platform/Engine.h"

Engine& Behaviour::GetEngine() const {
    // Needs a node that is in a live scene: neither pointer is checked.
    return *_node->GetEngine();
}

void Behaviour::Wake() {
    // Only the step from asleep to awake is reported; without a node or an engine just the flag
    // changes.
    if (!_asleep) return;
    _asleep = false;
    if (_node && _node->GetEngine()) _node->GetEngine()->NoteUpdateNeeded(*_node);
}

Node::Node(std::string name) : _name(std::move(name)) {}

Node::~Node() {
    // Children go first so that a behaviour's destructor never sees a half-torn parent.
    _children.clear();
    _behaviours.clear();
}

Node& Node::AddChild(std::unique_ptr<Node> child) {
    Node& ref = *child;
    ref._parent = this;
    _children.push_back(std::move(child));
    if (_engine) {
        _engine->NoteTreeChange();
        // The engine is set before activation because OnEnable may call GetEngine. In a detached
        // tree no hook runs; it waits until the subtree joins a live scene.
        ref.SetEngineRecursive(_engine);
        if (ref.ActiveInHierarchy()) ref.PropagateActivation(true);
    }
    return ref;
}

Node& Node::CreateChild(std::string name) {
    return AddChild(std::make_unique<Node>(std::move(name)));
}

std::unique_ptr<Node> Node::DetachChild(Node& child) {
    auto it = std::find_if(_children.begin(), _children.end(),
                           [&](const auto& c) { return c.get() == &child; });
    // Only direct children are searched, so a deeper descendant gives null too.
    if (it == _children.end()) return nullptr;
    if (_engine) _engine->NoteHierarchyChange();
    // Must come before the links are cut: the activity test walks the parents, and stopping the
    // routines needs the engine.
    if (_engine && child.ActiveInHierarchy()) child.PropagateActivation(false);
    std::unique_ptr<Node> owned = std::move(*it);
    _children.erase(it);
    owned->_parent = nullptr;
    owned->SetEngineRecursive(nullptr);
    return owned;
}

void Node::SetParent(Node& newParent) {
    if (!_parent || _parent == &newParent) return;
    if (_engine) _engine->NoteHierarchyChange();
    bool wasActive = ActiveInHierarchy();
    auto& siblings = _parent->_children;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](const auto& c) { return c.get() == this; });
    // Holds the node while it is in neither list; erasing its owning pointer would otherwise
    // destroy it.
    std::unique_ptr<Node> owned = std::move(*it);
    siblings.erase(it);
    _parent = &newParent;
    newParent._children.push_back(std::move(owned));
    SetEngineRecursive(newParent._engine);
    if (_engine) _engine->NoteTreeChange();
    bool nowActive = ActiveInHierarchy();
    // A move between two active parents runs no hook; one from an active to a hidden parent in the
    // same scene runs OnDisable.
    if (_engine && wasActive != nowActive) PropagateActivation(nowActive);
}

size_t Node::SiblingIndex() const {
    if (!_parent) return 0;
    auto& siblings = _parent->_children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return i;
    }
    return 0;
}

void Node::SetSiblingIndex(size_t index) {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    size_t current = SiblingIndex();
    // The parent holds at least this node, so the subtraction cannot wrap.
    index = std::min(index, siblings.size() - 1);
    if (current == index) return;
    if (_engine) _engine->NoteTreeChange();
    std::unique_ptr<Node> owned = std::move(siblings[current]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(current));
    // The index is the final place, counted after the removal: moving A to 2 in A B C D leaves B C
    // D, then gives B C A D.
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

void Node::SetAsLastSibling() {
    if (_parent) SetSiblingIndex(_parent->_children.size() - 1);
}

bool Node::IsDescendantOf(const Node& other) const {
    for (const Node* n = _parent; n; n = n->_parent) {
        if (n == &other) return true;
    }
    return false;
}

// Depth first, and a hidden or destroyed node cuts off its whole subtree. Ancestors are not
// tested, so a search started below a hidden parent still finds nodes.
Node* Node::Find(std::string_view name) {
    if (!_activeSelf || _destroyed) return nullptr;
    if (_name == name) return this;
    for (auto& c : _children) {
        if (Node* found = c->Find(name)) return found;
    }
    return nullptr;
}

Node* Node::FindIncludingInactive(std::string_view name) {
    if (_destroyed) return nullptr;
    if (_name == name) return this;
    for (auto& c : _children) {
        if (Node* found = c->FindIncludingInactive(name)) return found;
    }
    return nullptr;
}

void Node::SetActive(bool active) {
    if (_activeSelf == active) return;
    if (_engine) _engine->NoteHierarchyChange();
    bool wasActive = ActiveInHierarchy();
    _activeSelf = active;
    bool nowActive = ActiveInHierarchy();
    // Under a hidden parent both readings are false, so only the node's own flag changes and no
    // hook runs.
    if (_engine && wasActive != nowActive) PropagateActivation(nowActive);
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->_parent) {
        if (!n->_activeSelf || n->_destroyed) return false;
    }
    return true;
}

void Node::PropagateActivation(bool nowActive) {
    if (nowActive) {
        // Walked by index, as OnEnable may add a behaviour and reallocate the vector.
        // AttachBehaviour has then already enabled the new one, and _enabledCalled, set before the
        // hook, prevents a second call.
        for (size_t i = 0; i < _behaviours.size(); ++i) {
            Behaviour& b = *_behaviours[i];
            if (!b._enabledCalled) {
                b._enabledCalled = true;
                b.OnEnable();
            }
        }
    } else {
        for (size_t i = 0; i < _behaviours.size(); ++i) {
            Behaviour& b = *_behaviours[i];
            if (b._enabledCalled) {
                b._enabledCalled = false;
                b.OnDisable();
            }
        }
        if (_engine) _engine->Routines().StopAllOf(*this);
    }
    for (size_t i = 0; i < _children.size(); ++i) {
        Node& c = *_children[i];
        // A child hidden by its own flag was inactive before and stays so, hence its subtree is
        // skipped.
        if (c._activeSelf && !c._destroyed) c.PropagateActivation(nowActive);
    }
}

void Node::Destroy() {
    if (_destroyed) return;
    if (_engine) {
        _engine->NoteHierarchyChange();
        // Must precede the marking: once _destroyed is set, ActiveInHierarchy is false and
        // OnDisable would not run.
        if (ActiveInHierarchy()) PropagateActivation(false);
        MarkDestroyedRecursive();
        // Descendants are marked as well, so a later Destroy on one of them returns early and is
        // not queued again.
        _engine->QueueDestroy(*this);
    } else if (_parent) {
        _parent->DetachChild(*this);  // frees this node
    }
}

void Node::DestroyChildren() {
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->Destroy();
}

void Node::MarkDestroyedRecursive() {
    _destroyed = true;
    for (auto& c : _children) c->MarkDestroyedRecursive();
}

void Node::CallOnDestroyRecursive() {
    // Children come first, and hidden nodes get OnDestroy too, even if OnEnable never ran.
    for (auto& c : _children) c->CallOnDestroyRecursive();
    for (auto& b : _behaviours) b->OnDestroy();
}

void Node::AttachBehaviour(std::unique_ptr<Behaviour> behaviour) {
    behaviour->_node = this;
    Behaviour& ref = *behaviour;
    _behaviours.push_back(std::move(behaviour));
    if (_engine) _engine->NoteUpdateNeeded(*this);
    // By now the behaviour has its node and is in the list, so OnEnable can use both. On an
    // inactive or detached node the hook is left to PropagateActivation.
    if (_engine && ActiveInHierarchy()) {
        ref._enabledCalled = true;
        ref.OnEnable();
    }
}

void Node::SetEngineRecursive(Engine* engine) {
    _engine = engine;
    for (auto& c : _children) c->SetEngineRecursive(engine);
}

// --- Layout ---------------------------------------------------------------------------------

Vec2 Node::ParentSize() const {
    if (_parent) return _parent->Size();
    return {0, 0};
}

Vec2 Node::Size() const {
    // A root has no box to be anchored in, so its anchors are ignored.
    if (!_parent) return rect.sizeDelta;
    return SizeWithin(_parent->Size());
}

void Node::SetSize(Vec2 size) {
    Vec2 ps = ParentSize();
    // Solves SizeWithin for sizeDelta: in a parent 400 wide with anchors 0 and 1, a width of 300
    // stores -100. Such a node still grows and shrinks with its parent afterwards.
    rect.sizeDelta = size - (rect.anchorMax - rect.anchorMin) * ps;
}

Vec2 Node::LocalRectMin(Vec2 parentSize, Vec2 size) const {
    Vec2 boxMin = rect.anchorMin * parentSize;
    Vec2 boxSize = (rect.anchorMax - rect.anchorMin) * parentSize;
    // In a parent 400 wide, with anchors and pivot at 0.5, anchoredPosition 10 and size 100, the
    // pivot lands at 200 + 0 + 10 = 210 and the left edge at 160. Scale plays no part here.
    Vec2 pivotPos = boxMin + boxSize * rect.pivot + rect.anchoredPosition;
    return pivotPos - size * rect.pivot;
}

Vec2 Node::ContentToWorld(Vec2 p) const {
    // The chain up to the root is walked once and its sizes are computed from the root down,
    // so a point costs one step a level (the hit test asks this of every node every tap). The
    // arithmetic is the same, step for step, as a parent-by-parent recursion.
    constexpr size_t kInlineDepth = 64;
    const Node* inlineChain[kInlineDepth];
    Vec2 inlineSizes[kInlineDepth];
    std::vector<const Node*> deepChain;
    std::vector<Vec2> deepSizes;
    size_t depth = 0;
    for (const Node* n = this; n; n = n->_parent) ++depth;
    const Node** chain = inlineChain;
    Vec2* sizes = inlineSizes;
    // Up to 64 levels fit the arrays on the stack; only a deeper tree pays for an allocation.
    if (depth > kInlineDepth) {
        deepChain.resize(depth);
        deepSizes.resize(depth);
        chain = deepChain.data();
        sizes = deepSizes.data();
    }
    size_t i = 0;
    for (const Node* n = this; n; n = n->_parent) chain[i++] = n;
    const Node& root = *chain[depth - 1];
    sizes[depth - 1] = root.rect.sizeDelta;
    // chain[0] is this node and chain[depth - 1] the root. Each size needs its parent's, so k runs
    // from depth - 2 down to 0, and not at all for a root.
    for (size_t k = depth - 1; k-- > 0;) {
        const RectTransform& r = chain[k]->rect;
        sizes[k] = (r.anchorMax - r.anchorMin) * sizes[k + 1] + r.sizeDelta;
    }
    for (size_t k = 0; k + 1 < depth; ++k) {
        const Node& n = *chain[k];
        Vec2 size = sizes[k];
        Vec2 rectMin = n.LocalRectMin(sizes[k + 1], size);
        Vec2 pivotLocal = size * n.rect.pivot;
        // Scales about the pivot, which stays put: with rectMin 160, pivotLocal 50 and scale 2,
        // point 0 goes to 110 and point 100 to 310, both 100 away from 210.
        p = {rectMin.x + pivotLocal.x + (p.x - pivotLocal.x) * n.scale.x,
             rectMin.y + pivotLocal.y + (p.y - pivotLocal.y) * n.scale.y};
    }
    // The root is scaled about its origin; its anchors, pivot and position are not used.
    return Vec2{p.x * root.scale.x, p.y * root.scale.y};
}

Vec2 Node::WorldToContent(Vec2 p) const {
    if (!_parent) {
        return {scale.x != 0 ? p.x / scale.x : 0, scale.y != 0 ? p.y / scale.y : 0};
    }
    // Undoes ContentToWorld in reverse order, the root's scale first and this node's last.
    Vec2 inParent = _parent->WorldToContent(p);
    Vec2 size = Size();
    Vec2 rectMin = LocalRectMin(_parent->Size(), size);
    Vec2 pivotLocal = size * rect.pivot;
    // A tiny divisor stands in for a zero scale, so the result stays clear of a division by zero
    // but lands far off unless the point is on the pivot.
    float sx = scale.x != 0 ? scale.x : 1e-6f;
    float sy = scale.y != 0 ? scale.y : 1e-6f;
    return {pivotLocal.x + (inParent.x - rectMin.x - pivotLocal.x) / sx,
            pivotLocal.y + (inParent.y - rectMin.y - pivotLocal.y) / sy};
}

Vec2 Node::WorldScale() const {
    Vec2 s{scale.x, scale.y};
    for (const Node* n = _parent; n; n = n->_parent) s = s * Vec2{n->scale.x, n->scale.y};
    return s;
}

Rect Node::WorldRect() const {
    Vec2 a = ContentToWorld({0, 0});
    Vec2 b = ContentToWorld(Size());
    // A negative scale swaps the corners; the minimum and the absolute difference keep the size
    // from going negative.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Vec2 Node::WorldPosition() const {
    return ContentToWorld(Size() * rect.pivot);
}

void Node::SetWorldPosition(Vec2 position) {
    if (!_parent) return;
    Vec2 inParent = _parent->WorldToContent(position);
    Vec2 ps = _parent->Size();
    Vec2 boxMin = rect.anchorMin * ps;
    Vec2 boxSize = (rect.anchorMax - rect.anchorMin) * ps;
    // LocalRectMin's pivot formula solved for anchoredPosition. The node's own scale does not
    // matter, since scaling leaves the pivot where it is.
    rect.anchoredPosition = inParent - (boxMin + boxSize * rect.pivot);
}

float Node::EffectiveOpacity() const {
    float o = 1.0f;
    for (const Node* n = this; n; n = n->_parent) o *= n->opacity;
    return o;
}
