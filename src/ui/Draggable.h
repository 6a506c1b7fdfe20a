#pragma once

#include <functional>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Math.h"

class Node;

// Lets the pointer drag an object out of its row: a placeholder keeps the object's place in
// the row (and moves along the row as the object passes its neighbours), the object is drawn
// above the rows while it follows the pointer, and at the end it goes back into the row at the
// placeholder's place and glides there. Positions are in layout units.
class Draggable : public Behaviour {
public:
    static constexpr float kLeashRadius = 30.0f;
    static constexpr float kReturnDuration = 0.17f;

    // Makes the drag behaviour of `object` and connects it to the engine's drag events.
    // `image` is the graphic that catches the pointer; it lets the pointer through while the
    // object is dragged, so the zones underneath receive it.
    static Draggable& Attach(Node& object, Node* image = nullptr);

    explicit Draggable(Node* image);

    // The object may be dragged at all.
    bool Active = false;
    // The object is held on a short leash: at most kLeashRadius from where its drag began.
    bool Blocked = false;

    void AddDragBeganListener(std::function<void()> listener);
    void AddDragEndedListener(std::function<void()> listener);

    // The engine's drag events, with the pointer's position.
    void OnBeginDrag(Vec2 pointer);
    void OnDrag(Vec2 pointer);
    void OnEndDrag(Vec2 pointer);

    bool IsDragged() const { return _placeHolder != nullptr; }
    Node* PlaceHolder() const { return _placeHolder; }
    // The centre of the object when its drag began.
    Vec2 StartPosition() const { return _position; }

    void Update(float dt) override;
    void OnDisable() override;

private:
    Vec2 Centre() const;
    void MoveCentreTo(Vec2 point);
    void ReorderPlaceHolder();
    void ReleaseLayout();

    Node* _image = nullptr;
    Node* _parentToReturnTo = nullptr;
    Node* _placeHolderParent = nullptr;
    Node* _placeHolder = nullptr;
    Vec2 _position{};
    // Time left of the glide home, during which the row's layout leaves the object alone.
    float _returnTimeLeft = 0;
    std::vector<std::function<void()>> _onDragBegan;
    std::vector<std::function<void()>> _onDragEnded;
};
