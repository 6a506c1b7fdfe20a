#pragma once

#include "platform/Behaviour.h"
#include "platform/Math.h"

class AnimationTarget;
class Node;

// The ship of the main menu: while it is shown and the player has animations on, its cockpit
// blinks now and then, its engines breathe and the whole ship slowly swells and shrinks, each
// in an endless loop whose lengths are drawn afresh every round. With animations off it
// stands still at its resting scale. Hiding it ends the loops; showing it starts them again.
class SplashShip : public Behaviour {
public:
    static constexpr const char* kNodeName = "SplashShip";
    static constexpr const char* kCockpitGlowName = "SplashShipCockpitGlow";
    static constexpr const char* kEngineGlowName = "SplashShipEngineGlow";
    // The pictures share one 2400 x 1600 frame; at the resting scale it is 360 x 240.
    static constexpr Vec2 kPictureSize{2400, 1600};
    static constexpr float kScale = 0.15f;
    static constexpr float kScaleSmall = 0.13f;
    static constexpr float kBlinkFade = 0.07f;
    static constexpr float kCockpitWaitMin = 6, kCockpitWaitMax = 15;
    static constexpr float kEngineFadeMin = 4, kEngineFadeMax = 10;
    static constexpr float kEngineOpacityLow = 0.5f;
    static constexpr float kShipScaleMin = 4, kShipScaleMax = 10;

    // Builds the three stacked pictures inside `parent`, centred on `centre`, with the
    // behaviour on the ship's node.
    static SplashShip& Create(Node& parent, Vec2 centre);

    SplashShip(Node& ship, Node& cockpitGlow, Node& engineGlow);

    void OnEnable() override;

    // Each runs one round of its loop; the round's last step starts the next round.
    void PlayCockpitGlowAnimation();
    void PlayEngineGlowAnimation();
    void PlayShipAnimation();

private:
    // A length drawn uniformly from [min, max] by the clock-seeded generator.
    float RandomLength(float min, float max) const;

    Node& _shipNode;
    Node& _cockpitGlowNode;
    Node& _engineGlowNode;
    AnimationTarget& _cockpitGlow;
    AnimationTarget& _engineGlow;
    AnimationTarget& _ship;
};
