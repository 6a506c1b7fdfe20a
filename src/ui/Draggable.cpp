/*
 * Carries a node through one drag: begin, moves, end and glide home. Beginning leaves a
 * placeholder in the row and lifts the node to the row's parent; moving carries the node by its
 * centre and reorders the placeholder; ending puts the node back at the placeholder's index and
 * starts a tween. A set _placeHolder marks a drag in progress and a positive _returnTimeLeft the
 * glide, and a new drag waits for both to clear.
 */
#include "ui/Draggable.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "ui/AnimationMoveGlobalTo.h"
#include "ui/AnimationTarget.h"

Draggable& Draggable::Attach(Node& object, Node* image) {
    Draggable& draggable = object.AddBehaviour<Draggable>(image ? image : &object);
    DragSource source;
    Draggable* self = &draggable;
    // An inactive object never starts a drag, so its later moves and release do nothing; nor
    // does one still gliding home.
    source.canDrag = [self] { return self->Active && self->_returnTimeLeft <= 0; };
    source.onBeginDrag = [self](Vec2 p) { self->OnBeginDrag(p); };
    source.onDrag = [self](Vec2 p) { self->OnDrag(p); };
    source.onEndDrag = [self](Vec2 p) { self->OnEndDrag(p); };
    object.dragSource = std::move(source);
    return draggable;
}

Draggable::Draggable(Node* image) : _image(image) {}

void Draggable::AddDragBeganListener(std::function<void()> listener) {
    _onDragBegan.push_back(std::move(listener));
}

void Draggable::AddDragEndedListener(std::function<void()> listener) {
    _onDragEnded.push_back(std::move(listener));
}

Vec2 Draggable::Centre() const {
    return GetNode().WorldRect().Center();
}

void Draggable::MoveCentreTo(Vec2 point) {
    Node& node = GetNode();
    // Moves the pivot by the distance the centre has to go, so a pivot away from the centre keeps
    // its offset.
    node.SetWorldPosition(node.WorldPosition() + (point - Centre()));
}

void Draggable::OnBeginDrag(Vec2 /*pointer*/) {
    if (!Active || _placeHolder || _returnTimeLeft > 0) return;
    Node& node = GetNode();
    Node* row = node.Parent();
    if (!row || !row->Parent()) return;
    _position = Centre();
    // Read before the change of parent, so the node can be put back at the same spot on screen.
    Vec2 pivot = node.WorldPosition();

    Node& placeHolder = row->CreateChild(node.Name() + "PlaceHolder");
    placeHolder.rect = node.rect;
    placeHolder.SetSiblingIndex(node.SiblingIndex());
    _placeHolder = &placeHolder;
    _parentToReturnTo = row;
    _placeHolderParent = row;

    // Out of the row: drawn above the rows and no longer laid out with them.
    node.SetParent(*row->Parent());
    node.SetWorldPosition(pivot);
    if (_image && _image->graphic) _image->graphic->raycastTarget = false;
    // A copy, so a listener can add another without disturbing this loop.
    auto listeners = _onDragBegan;
    for (auto& l : listeners) l();
}

void Draggable::OnDrag(Vec2 pointer) {
    if (!_placeHolder) return;
    Vec2 point = pointer;
    if (Blocked) {
        Vec2 d = pointer - _position;
        float distance = std::sqrt(d.x * d.x + d.y * d.y);
        // With the start at (100, 100) and the pointer at (160, 180), the distance is 100 and the
        // factor 0.3, so the centre goes to (118, 124).
        if (distance > kLeashRadius) point = _position + d * (kLeashRadius / distance);
    }
    MoveCentreTo(point);
    if (_placeHolder->Parent() != _placeHolderParent) _placeHolder->SetParent(*_placeHolderParent);
    ReorderPlaceHolder();
}

void Draggable::ReorderPlaceHolder() {
    const auto& children = _placeHolderParent->Children();
    float x = GetNode().WorldPosition().x;
    size_t current = _placeHolder->SiblingIndex();
    size_t index = children.size();
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i]->WorldPosition().x > x) {
            // The placeholder is itself one of the children, so places after it count one less: at
            // place 1, with the first neighbour to the right at 3, it moves to 2.
            index = i > current ? i - 1 : i;
            break;
        }
    }
    _placeHolder->SetSiblingIndex(index);
}

void Draggable::OnEndDrag(Vec2 /*pointer*/) {
    if (!_placeHolder) return;
    Node& node = GetNode();
    Vec2 pivot = node.WorldPosition();
    // Taken while the placeholder still stands in the row; it becomes the node's own place.
    size_t index = _placeHolder->SiblingIndex();
    node.SetParent(*_parentToReturnTo);
    node.SetSiblingIndex(index);
    _placeHolder->SetActive(false);
    _placeHolder->Destroy();
    _placeHolder = nullptr;

    // Home is where the drag began; in a row that lays out its children, the place the row
    // now gives the object (the same place unless the object moved along the row).
    Vec2 home = pivot + (_position - Centre());
    if (_parentToReturnTo->layoutGroup && node.GetEngine()) {
        node.GetEngine()->RebuildLayout();
        home = node.WorldPosition();
    }
    // Back to the release point, where the tween reads its start.
    node.SetWorldPosition(pivot);
    // Keeps the row's layout from moving the node during the glide; Update or OnDisable lifts it.
    node.layoutHoldsPosition = true;
    _returnTimeLeft = kReturnDuration;
    AnimationTarget::Of(node).Run<AnimationMoveGlobalTo>(kReturnDuration, home);

    if (_image && _image->graphic) _image->graphic->raycastTarget = true;
    auto listeners = _onDragEnded;
    for (auto& l : listeners) l();
}

void Draggable::Update(float dt) {
    if (_returnTimeLeft <= 0) return;
    _returnTimeLeft -= dt;
    if (_returnTimeLeft <= 0) ReleaseLayout();
}

void Draggable::OnDisable() {
    ReleaseLayout();
}

void Draggable::ReleaseLayout() {
    _returnTimeLeft = 0;
    GetNode().layoutHoldsPosition = false;
}
