#pragma once

#include <cstdint>
#include <functional>

#include "platform/Behaviour.h"

class Node;

// A hidden tap target that reveals the debug menu: ten taps in one showing set the setting
// `Debug` to 1. Its label is shown only while `Debug` is 1, so a player sees nothing of it.
class DebugButton : public Behaviour {
public:
    static constexpr const char* kNodeName = "DebugButton";
    static constexpr const char* kLabelName = "DebugButtonLabel";
    static constexpr int32_t kTapsToReveal = 10;

    // Stretches the button over `host` (whose own look stays as it is) and returns it;
    // `onRevealed` runs each time a tap leaves `Debug` at 1, so the owner can show its entry.
    static DebugButton& Create(Node& host, std::function<void()> onRevealed = {});

    explicit DebugButton(std::function<void()> onRevealed) : _onRevealed(std::move(onRevealed)) {}

    void OnEnable() override;
    void OnTap();
    // Shows the label by the setting.
    void Refresh();
    int32_t Taps() const { return _taps; }

private:
    std::function<void()> _onRevealed;
    Node* _text = nullptr;
    int32_t _taps = 0;
};
