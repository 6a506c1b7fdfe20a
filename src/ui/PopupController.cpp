/*
 * Opens popups inside a pool of reusable slots and closes them from the top of a stack.
 * ShowPopupBehaviour finds the template, takes a slot, lets the factory fill it and pushes it on
 * _currentPopups; ClosePopup pops it at once and leaves the slot to fade out before ReleaseSlot
 * empties it. A slot's state is not stored but read from two facts: inactive means free, active
 * and on the stack means open, active and off the stack means closing. Code that changes one of
 * the two must keep the other in step.
 */
#include "ui/PopupController.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "services/Services.h"
#include "ui/AnimationFadeTo.h"
#include "ui/AnimationScaleTo.h"
#include "ui/AnimationTarget.h"
#include "ui/PopupKeyboardFocus.h"
#include "ui/PopupPaths.h"
#include "ui/PopupWidgets.h"
#include "ui/PopupYesNo.h"

namespace {
// Null while the node belongs to no engine, so callers test it before they log.
Log* LogOf(const Node& node) {
    Engine* engine = node.GetEngine();
    return engine ? &engine->GetPlatform().log : nullptr;
}
}  // namespace

PopupController& PopupController::Create(Node& parent, int32_t slotCount) {
    Node& node = parent.CreateChild(kNodeName);
    PopupWidgets::Stretch(node);
    auto& controller = node.AddBehaviour<PopupController>(slotCount);
    controller.BuildSlots();
    node.AddBehaviour<PopupKeyboardFocus>(controller);
    return controller;
}

void PopupController::BuildSlots() {
    // Create, OnEnable and ShowPopupBehaviour each call this, and the pool must be built only
    // once.
    if (!_popupBackgrounds.empty()) return;
    Node& root = GetNode();
    for (int32_t i = 0; i < std::max(1, _slotCount); ++i) {
        Node& slot = root.CreateChild(fmt::format("{}{:02}", kSlotName, i + 1));
        slot.SetActive(false);
        PopupWidgets::Stretch(slot);
        Graphic dim;
        dim.color = {0, 0, 0, kDimOpacity};
        slot.graphic = dim;
        Button background;
        Node* slotPtr = &slot;
        background.AddTapListener([this, slotPtr] {
            // While a popup scales in, the edge of the slot beneath it shows: only the top
            // popup's own background counts.
            if (!_currentPopups.empty() && _currentPopups.back().slot == slotPtr) {
                OnBackgroundTapped();
            }
        });
        slot.button = std::move(background);
        AnimationTarget::Of(slot);
        _popupBackgrounds.push_back(&slot);
    }
}

void PopupController::OnEnable() {
    BuildSlots();
    // Without a game context _registered stays false, so a later OnEnable tries again.
    if (_registered) return;
    Engine& engine = GetEngine();
    if (!engine.GameContext()) return;
    _registered = true;
    Services::Of(engine).popupController = this;
}

void PopupController::OnDestroy() {
    if (!_registered || !GetNode().GetEngine() || !GetEngine().GameContext()) return;
    Services& services = Services::Of(GetEngine());
    // Another controller may have registered since, and its entry must stay.
    if (services.popupController == this) services.popupController = nullptr;
}

bool PopupController::IsClosing(const Node& slot) const {
    if (!slot.ActiveSelf()) return false;
    return std::none_of(_currentPopups.begin(), _currentPopups.end(),
                        [&](const OpenPopup& p) { return p.slot == &slot; });
}

// Null only when each slot holds an open popup. With five slots, four popups open and one fading
// out, the first loop finds nothing and the second hands over the fading one.
Node* PopupController::TakeFreeSlot() {
    for (Node* slot : _popupBackgrounds) {
        if (!slot->ActiveSelf()) return slot;
    }
    // Every slot is busy: a popup that is only fading out gives its slot up at once, since
    // the new popup matters more than the end of an old transition.
    for (Node* slot : _popupBackgrounds) {
        if (IsClosing(*slot)) {
            ReleaseSlot(*slot);
            return slot;
        }
    }
    return nullptr;
}

void PopupController::ReleaseSlot(Node& slot) {
    slot.SetActive(false);  // ends the slot's transitions at their end values
    slot.DestroyChildren();
}

Behaviour* PopupController::ShowPopupBehaviour(std::string_view resource) {
    Log* log = LogOf(GetNode());
    // Looked up before a slot is taken, so an unknown name does not cut short a popup that is
    // fading out.
    const PopupTemplates::Factory* factory = _templates.Find(resource);
    if (!factory) {
        if (log) log->Error(fmt::format("No popup template named {}", resource));
        return nullptr;
    }
    BuildSlots();
    Node* slot = TakeFreeSlot();
    if (!slot) {
        if (log) {
            log->Error(fmt::format("No free popup slot for {}: {} popups are open", resource,
                                   _currentPopups.size()));
        }
        return nullptr;
    }
    // The newest popup is drawn over every other, whichever slot it takes.
    slot->SetAsLastSibling();
    slot->SetActive(true);
    slot->opacity = 0.0f;
    slot->scale = {_popupScaleHidden, _popupScaleHidden, _popupScaleHidden};

    // The factory runs before the popup is on the stack, so IsOpen and TopPopup do not know it
    // yet.
    Behaviour* controller = (*factory)(*slot);
    if (!controller) {
        if (log) log->Error(fmt::format("The popup template {} built no popup", resource));
        ReleaseSlot(*slot);
        return nullptr;
    }
    AnimationTarget& runner = AnimationTarget::Of(*slot);
    runner.Run<AnimationScaleTo>(_popupDurationShow, _popupScaleShown);
    runner.Run<AnimationFadeTo>(_popupDurationShow, 1.0f);
    _currentPopups.push_back({std::string(resource), slot, controller});
    return controller;
}

PopupYesNo* PopupController::ShowPopupYesNo(const std::string& text,
                                            std::function<void()> yesCallback) {
    auto* popup = ShowPopup<PopupYesNo>(PopupPaths::YesNo);
    if (popup) popup->Init(*this, text, std::move(yesCallback));
    return popup;
}

void PopupController::ClosePopup() {
    if (_currentPopups.empty()) return;
    Node& slot = *_currentPopups.back().slot;
    // The list is emptied by the first close of a new frame: two popups closed in frame 40 are
    // both kept, and a close in frame 41 drops them.
    const uint64_t frame = CurrentFrame();
    if (frame != _closedFrame) _closedThisFrame.clear();
    _closedFrame = frame;
    _closedThisFrame.push_back(_currentPopups.back().controller);
    _currentPopups.pop_back();

    // Created last, so it lies over the popup's own controls. The clear graphic is there to be hit
    // by taps and the disabled button to absorb them.
    Node& blocker = slot.CreateChild(kClosingBlockerName);
    PopupWidgets::Stretch(blocker);
    Graphic clear;
    clear.color = {0, 0, 0, 0};
    blocker.graphic = clear;
    Button swallow;
    swallow.interactable = false;
    blocker.button = swallow;

    AnimationTarget& runner = AnimationTarget::Of(slot);
    Node* slotPtr = &slot;
    // The slot stays active, and so not free, until this fade ends. Only the fade carries the
    // callback, as one release is enough.
    runner.Run<AnimationFadeTo>(_popupDurationHide, 0.0f).SetFinishCallback([this, slotPtr] {
        ReleaseSlot(*slotPtr);
    });
    runner.Run<AnimationScaleTo>(_popupDurationHide, _popupScaleHidden);
}

std::vector<std::string> PopupController::OpenPopupNames() const {
    std::vector<std::string> names;
    for (const OpenPopup& popup : _currentPopups) names.push_back(popup.resource);
    return names;
}

std::vector<Behaviour*> PopupController::OpenPopups() const {
    std::vector<Behaviour*> controllers;
    for (const OpenPopup& popup : _currentPopups) controllers.push_back(popup.controller);
    return controllers;
}

Behaviour* PopupController::TopPopup() const {
    return _currentPopups.empty() ? nullptr : _currentPopups.back().controller;
}

bool PopupController::IsOpen(const Behaviour& popup) const {
    return std::any_of(_currentPopups.begin(), _currentPopups.end(),
                       [&](const OpenPopup& p) { return p.controller == &popup; });
}

bool PopupController::WasOpenThisFrame(const Behaviour& popup) const {
    if (IsOpen(popup)) return true;
    // The frame is compared because the list is not emptied until the next close, and an old entry
    // must not count in a later frame. The stored pointers are compared here, not followed.
    return _closedFrame == CurrentFrame() &&
           std::find(_closedThisFrame.begin(), _closedThisFrame.end(), &popup) !=
               _closedThisFrame.end();
}

uint64_t PopupController::CurrentFrame() const {
    Engine* engine = GetNode().GetEngine();
    return engine ? engine->FrameCount() : 0;
}

void PopupController::OnBackgroundTapped() {
    if (_backgroundTapHandler) _backgroundTapHandler();
}

void PopupController::AbandonWrongType(Behaviour& popup, std::string_view resource) {
    if (Log* log = LogOf(GetNode())) {
        log->Error(fmt::format("The popup {} is not of the type its caller expects", resource));
    }
    auto it = std::find_if(_currentPopups.begin(), _currentPopups.end(),
                           [&](const OpenPopup& p) { return p.controller == &popup; });
    if (it == _currentPopups.end()) return;
    // Copied out first, because erase invalidates the iterator. The slot is then released without
    // a fade, which destroys the popup as well.
    Node* slot = it->slot;
    _currentPopups.erase(it);
    ReleaseSlot(*slot);
}
