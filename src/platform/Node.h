#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/LayoutGroupPart.h"
#include "platform/Math.h"
#include "platform/NodeParts.h"

class Engine;

// One view object of the retained scene tree: a named rectangle with optional parts
// (graphic, button, scroll view, layout group, drop zone, drag source) and behaviours.
// A node owns its children and its behaviours.
class Node {
public:
    explicit Node(std::string name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // --- Tree -------------------------------------------------------------------------------
    Node* Parent() const { return _parent; }
    // The engine of the live scene this node belongs to; null while detached.
    Engine* GetEngine() const { return _engine; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return _children; }
    Node& AddChild(std::unique_ptr<Node> child);
    Node& CreateChild(std::string name);
    // Removes a child without destroying it; the caller receives ownership.
    std::unique_ptr<Node> DetachChild(Node& child);
    // Moves this node under newParent (at the end), keeping its behaviours and routines
    // unless its effective activity changes.
    void SetParent(Node& newParent);
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsLastSibling();
    bool IsDescendantOf(const Node& other) const;

    // First active node named `name` in tree order, this node included.
    Node* Find(std::string_view name);
    // Like Find, but also looks inside hidden nodes.
    Node* FindIncludingInactive(std::string_view name);

    // --- Activity ---------------------------------------------------------------------------
    void SetActive(bool active);
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    bool IsDestroyed() const { return _destroyed; }
    // Hides behaviours and routines at once; the node leaves the tree at the end of the frame
    // (or at once when it is not in a live scene).
    void Destroy();
    // Destroys every child (see Destroy).
    void DestroyChildren();

    // --- Layout -----------------------------------------------------------------------------
    RectTransform rect;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    float opacity = 1.0f;  // group opacity, multiplied down the tree
    // Extra tint multiplied into the colours of this node and everything inside it.
    Color groupTint{};
    // Clips drawing and hit testing of the children to this node's rectangle.
    bool clipChildren = false;
    // The parent's layout group keeps this node's place but leaves its position alone (a die
    // gliding back into its row).
    bool layoutHoldsPosition = false;

    // Size in layout units, resolved against the parent's size.
    Vec2 Size() const;
    void SetSize(Vec2 size);  // sets sizeDelta so that Size() becomes `size` (fixed anchors)
    // The rectangle on screen, in the root's layout units (scales included).
    Rect WorldRect() const;
    // The pivot's position on screen; setting it moves the anchored position.
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 position);
    // Effective opacity: own opacity times every parent's.
    float EffectiveOpacity() const;
    // Maps a point of this node's content space (0..Size) to the screen and back.
    Vec2 ContentToWorld(Vec2 p) const;
    Vec2 WorldToContent(Vec2 p) const;
    Vec2 WorldScale() const;
    // Size() and the top-left corner in the parent given the parent's size, so that a walk
    // down the tree computes each size once instead of once per level above it.
    Vec2 SizeWithin(Vec2 parentSize) const {
        return (rect.anchorMax - rect.anchorMin) * parentSize + rect.sizeDelta;
    }
    Vec2 LocalRectMin(Vec2 parentSize, Vec2 size) const;

    // --- Parts ------------------------------------------------------------------------------
    std::optional<Graphic> graphic;
    std::optional<Button> button;
    std::optional<ScrollView> scrollView;
    LayoutGroupPart layoutGroup{*this};
    std::optional<DropTarget> dropZone;
    std::optional<DragSource> dragSource;

    // --- Behaviours -------------------------------------------------------------------------
    template <class T, class... Args>
    T& AddBehaviour(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        AttachBehaviour(std::move(owned));
        return ref;
    }
    template <class T>
    T* GetBehaviour() const {
        for (auto& b : _behaviours) {
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        }
        return nullptr;
    }
    // First behaviour of type T on this node or below it (hidden nodes included).
    template <class T>
    T* GetBehaviourInChildren() const {
        if (auto* t = GetBehaviour<T>()) return t;
        for (auto& c : _children) {
            if (auto* t = c->GetBehaviourInChildren<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetBehavioursInChildren(std::vector<T*>& out) const {
        for (auto& b : _behaviours) {
            if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
        }
        for (auto& c : _children) c->GetBehavioursInChildren(out);
    }
    const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return _behaviours; }

private:
    friend class Engine;
    void AttachBehaviour(std::unique_ptr<Behaviour> behaviour);
    void SetEngineRecursive(Engine* engine);
    // Runs OnEnable/OnDisable over the subtree whose effective activity just changed.
    void PropagateActivation(bool nowActive);
    void MarkDestroyedRecursive();
    void CallOnDestroyRecursive();
    Vec2 ParentSize() const;

    std::string _name;
    Node* _parent = nullptr;
    Engine* _engine = nullptr;
    bool _activeSelf = true;
    bool _destroyed = false;
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Behaviour>> _behaviours;
    // The engine's marks for its update walk: the walk (snapshot) that saw this node active,
    // the node's place in that walk's tree order, and the walk that lists it for updates.
    uint64_t _seenInWalk = 0;
    uint32_t _walkOrder = 0;
    uint64_t _listedInWalk = 0;
    // The engine's size of this node during one layout pass.
    uint64_t _sizePass = 0;
    Vec2 _passSize{};
};
