/*
 * Connects a node's drop target to this behaviour and answers the pointer with a change of size.
 * Attach creates the behaviour and then calls Connect, while Of reuses one already present.
 * Entering applies the zone's scale; leaving, dropping and disabling each put it back to 1. A drop
 * then runs the listeners in order with the dragged node.
 */
#include "ui/DropZone.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"

DropZone& DropZone::Attach(Node& zone, float scaleAnim, Node* targetGraphic,
                           Node* parentTransform) {
    DropZone& dropZone = zone.AddBehaviour<DropZone>(scaleAnim, targetGraphic, parentTransform);
    dropZone.Connect();
    return dropZone;
}

DropZone& DropZone::Of(Node& zone) {
    if (DropZone* existing = zone.GetBehaviour<DropZone>()) return *existing;
    return Attach(zone, 1.0f);
}

DropZone::DropZone(float scaleAnim, Node* targetGraphic, Node* parentTransform)
    : _scaleAnim(scaleAnim), _targetGraphic(targetGraphic), _parentTransform(parentTransform) {}

void DropZone::Connect() {
    Node& zone = GetNode();
    // An existing drop target is kept and only its three callbacks are replaced.
    if (!zone.dropZone) zone.dropZone = DropTarget{};
    zone.dropZone->onPointerEnter = [this](Node*) { OnPointerEnter(); };
    zone.dropZone->onPointerExit = [this](Node*) { OnPointerExit(); };
    zone.dropZone->onDrop = [this](Node& dragged) { OnDrop(dragged); };
}

Node& DropZone::TargetGraphic() const {
    return _targetGraphic ? *_targetGraphic : GetNode();
}

void DropZone::SetGraphicScale(float scale) {
    TargetGraphic().scale = {scale, scale, 1.0f};
}

void DropZone::SetEnabled(bool enabled) {
    Node& zone = GetNode();
    zone.SetActive(enabled);
    // A zone hidden under the pointer must not stay grown for the next drag.
    if (!enabled) SetGraphicScale(1.0f);
    Log& log = zone.GetEngine() ? zone.GetEngine()->GetPlatform().log : Log::Global();
    log.Debug("Drop zone " + zone.Name() + (enabled ? " enabled" : " disabled"));
}

bool DropZone::IsEnabled() const {
    return GetNode().ActiveInHierarchy();
}

DropZone::ListenerId DropZone::AddDropListener(std::function<void(Node& dragged)> listener) {
    // Ids count up from 1 and do not go back when a listener is removed.
    _onDropped.push_back({++_lastId, std::move(listener)});
    return _lastId;
}

void DropZone::RemoveDropListener(ListenerId id) {
    std::erase_if(_onDropped, [id](const Listener& l) { return l.id == id; });
}

void DropZone::OnPointerEnter() {
    SetGraphicScale(_scaleAnim);
    if (_parentTransform) _parentTransform->SetAsLastSibling();
}

void DropZone::OnPointerExit() {
    SetGraphicScale(1.0f);
}

void DropZone::OnDrop(Node& dragged) {
    // Done before the listeners run, since one of them may destroy the zone.
    SetGraphicScale(1.0f);
    // A copy: a listener may hide or destroy the zone.
    auto listeners = _onDropped;
    // A listener removed by an earlier one still runs in this drop; an empty function is skipped
    // because calling it would throw.
    for (auto& l : listeners) {
        if (l.run) l.run(dragged);
    }
}
