#pragma once

#include <nlohmann/json.hpp>

class Engine;

// What the game scene's views show at this moment, read from the view objects only (never
// from the game's values), so that a test can hold it against the state: the lit pips of the
// hull and shield bars, the rows' labels and the shield row's offline label, the section
// counters' texts, each crew die's visible face pictures and state marker, and each threat
// card's title, visible hit-point text, threat-die faces and stasis marker. Empty outside a
// game scene.
class ShownDump {
public:
    // A pip counts as lit when its mask is mostly clear, a picture as shown when it is mostly
    // opaque: what the eye takes it for once the animations are over.
    static constexpr float kVisibleAlpha = 0.5f;

    static nlohmann::json Build(Engine& engine);
};
