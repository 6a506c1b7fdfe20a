#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Behaviour.h"

class Node;

// A place where a dragged object can be dropped. While the pointer is over it, its graphic
// grows to the zone's scale and its parent object comes in front of its siblings; a drop runs
// the listeners with the dragged object. The owner shows the zone (SetEnabled) only for the
// drags it accepts; a hidden zone receives no pointer events.
class DropZone : public Behaviour {
public:
    using ListenerId = uint32_t;

    // Makes the zone behaviour of `zone` and connects it to the engine's pointer events.
    // `targetGraphic` defaults to the zone itself; `parentTransform` is optional.
    static DropZone& Attach(Node& zone, float scaleAnim, Node* targetGraphic = nullptr,
                            Node* parentTransform = nullptr);
    // The zone behaviour of `zone`, attached with no growth when the view setup made none.
    static DropZone& Of(Node& zone);

    DropZone(float scaleAnim, Node* targetGraphic, Node* parentTransform);

    // Shows or hides the zone and notes the change in the debug log.
    void SetEnabled(bool enabled);
    bool IsEnabled() const;

    // Listeners of OnDropped, run in the order they were added with the dragged object.
    ListenerId AddDropListener(std::function<void(Node& dragged)> listener);
    void RemoveDropListener(ListenerId id);

    // The engine's pointer events over the zone.
    void OnPointerEnter();
    void OnPointerExit();
    void OnDrop(Node& dragged);

    float ScaleAnim() const { return _scaleAnim; }
    Node& TargetGraphic() const;

private:
    struct Listener {
        ListenerId id;
        std::function<void(Node&)> run;
    };
    void Connect();
    void SetGraphicScale(float scale);

    float _scaleAnim = 1.0f;
    Node* _targetGraphic = nullptr;
    Node* _parentTransform = nullptr;
    std::vector<Listener> _onDropped;
    ListenerId _lastId = 0;
};
