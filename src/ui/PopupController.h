#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Behaviour.h"
#include "ui/PopupTemplates.h"

class Engine;
class Node;
class PopupYesNo;

// The modal popups of a scene: a fixed pool of full-screen background slots that dim what
// lies beneath, and the stack of open popups (the last one opened is on top and only the top
// one is closed). Each scene has one, which registers itself as the scene's instance.
//     auto* menu = popups.ShowPopup<PauseMenu>(PopupPaths::PauseMenu);
//     if (menu) menu->Init(gameController);
// A popup is created inside a free slot from its template (Templates()); the slot fades and
// scales in and, when the popup is closed, out again, and is free once its fade has ended.
class PopupController : public Behaviour {
public:
    static constexpr int32_t kDefaultSlotCount = 5;
    static constexpr const char* kNodeName = "PopupController";
    // Slots are named kSlotName followed by their number from 01.
    static constexpr const char* kSlotName = "PopupBackground";
    // Covers a closing popup so that a second tap cannot reach it (or its background).
    static constexpr const char* kClosingBlockerName = "PopupClosing";
    static constexpr float kDimOpacity = 0.6f;

    explicit PopupController(int32_t slotCount = kDefaultSlotCount) : _slotCount(slotCount) {}

    // Adds a full-screen node named "PopupController" with its slots at the end of `parent`,
    // so popups are drawn over everything added before it.
    static PopupController& Create(Node& parent, int32_t slotCount = kDefaultSlotCount);

    // Opens the popup whose template is named `resource` (a PopupPaths name) and returns its
    // controller behaviour. Null, with a diagnostic, when no template has that name, the
    // template's controller is not a T, or every slot holds an open popup.
    template <class T>
    T* ShowPopup(std::string_view resource) {
        Behaviour* popup = ShowPopupBehaviour(resource);
        T* typed = dynamic_cast<T*>(popup);
        if (popup && !typed) AbandonWrongType(*popup, resource);
        return typed;
    }
    Behaviour* ShowPopupBehaviour(std::string_view resource);
    // The templates this stack builds its popups from; the scene registers its popups here.
    PopupTemplates& Templates() { return _templates; }
    const PopupTemplates& Templates() const { return _templates; }
    // Opens the question popup with `text` (already translated); an empty `yesCallback` makes
    // it an information popup with a single OK button.
    PopupYesNo* ShowPopupYesNo(const std::string& text, std::function<void()> yesCallback);
    // Closes the top popup; nothing when none is open.
    void ClosePopup();
    // The number of open popups; a closing popup no longer counts.
    int32_t PopupsCount() const { return static_cast<int32_t>(_currentPopups.size()); }

    // The template names of the open popups, oldest first (the top one last).
    std::vector<std::string> OpenPopupNames() const;
    // The controller of the top popup, or null.
    Behaviour* TopPopup() const;
    // The controllers of the open popups, oldest first (the top one last).
    std::vector<Behaviour*> OpenPopups() const;
    // Whether `popup` is an open popup (on the stack, not closing).
    bool IsOpen(const Behaviour& popup) const;
    // Whether `popup` was open when this frame began: open, or closed during this frame.
    // Behaviours that react to the frame's input read this, whatever ran before them.
    bool WasOpenThisFrame(const Behaviour& popup) const;
    // Called for a tap on the dimmed background of the top popup; the game scene sets it.
    void SetBackgroundTapHandler(std::function<void()> handler) {
        _backgroundTapHandler = std::move(handler);
    }
    float DurationShow() const { return _popupDurationShow; }
    float DurationHide() const { return _popupDurationHide; }
    void SetDurations(float show, float hide) {
        _popupDurationShow = show;
        _popupDurationHide = hide;
    }
    const std::vector<Node*>& Slots() const { return _popupBackgrounds; }

    void OnEnable() override;
    void OnDestroy() override;

private:
    struct OpenPopup {
        std::string resource;
        Node* slot = nullptr;
        Behaviour* controller = nullptr;
    };

    void BuildSlots();
    Node* TakeFreeSlot();
    // Ends the slot's transition, destroys its popup and hides it, which frees it.
    void ReleaseSlot(Node& slot);
    bool IsClosing(const Node& slot) const;
    void OnBackgroundTapped();
    uint64_t CurrentFrame() const;
    // Takes back a popup whose controller its caller cannot use, so nothing uninitialised
    // stays on screen.
    void AbandonWrongType(Behaviour& popup, std::string_view resource);

    int32_t _slotCount;
    PopupTemplates _templates;
    std::vector<Node*> _popupBackgrounds;
    float _popupDurationShow = 0.2f;
    float _popupDurationHide = 0.15f;
    float _popupScaleShown = 1.0f;
    float _popupScaleHidden = 0.8f;
    std::vector<OpenPopup> _currentPopups;
    // The popups closed during the frame `_closedFrame`.
    std::vector<const Behaviour*> _closedThisFrame;
    uint64_t _closedFrame = 0;
    std::function<void()> _backgroundTapHandler;
    bool _registered = false;
};
