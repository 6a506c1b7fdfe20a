#pragma once

#include <optional>
#include <utility>

#include "platform/NodeParts.h"

class Node;

// A node's optional layout group, used like std::optional<LayoutGroup>. Giving a node a group
// or taking it away tells the node's engine, which keeps the list of groups to lay out each
// frame instead of searching the whole tree for them; the group's fields may be changed
// freely, as every listed group is laid out every frame.
class LayoutGroupPart {
public:
    explicit LayoutGroupPart(Node& owner) : _owner(owner) {}
    LayoutGroupPart(const LayoutGroupPart&) = delete;

    LayoutGroupPart& operator=(const LayoutGroupPart&) = delete;
    LayoutGroupPart& operator=(const LayoutGroup& group) {
        const bool had = _group.has_value();
        _group = group;
        if (!had) NoteChange();
        return *this;
    }
    LayoutGroupPart& operator=(std::nullopt_t) {
        reset();
        return *this;
    }
    LayoutGroupPart& operator=(const std::optional<LayoutGroup>& group) {
        if (group)
            *this = *group;
        else
            reset();
        return *this;
    }
    template <class... Args>
    LayoutGroup& emplace(Args&&... args) {
        const bool had = _group.has_value();
        _group.emplace(std::forward<Args>(args)...);
        if (!had) NoteChange();
        return *_group;
    }
    void reset() {
        if (!_group) return;
        _group.reset();
        NoteChange();
    }

    bool has_value() const { return _group.has_value(); }
    explicit operator bool() const { return _group.has_value(); }
    LayoutGroup& operator*() { return *_group; }
    const LayoutGroup& operator*() const { return *_group; }
    LayoutGroup* operator->() { return &*_group; }
    const LayoutGroup* operator->() const { return &*_group; }
    LayoutGroup& value() { return _group.value(); }
    const LayoutGroup& value() const { return _group.value(); }
    LayoutGroup value_or(const LayoutGroup& fallback) const { return _group.value_or(fallback); }

private:
    void NoteChange();

    Node& _owner;
    std::optional<LayoutGroup> _group;
};
