/*
 * Builds the menu ship as one picture with two glow layers on top of its node and keeps three
 * independent loops running on them. Showing the ship first puts scale and opacities back to rest,
 * then starts the loops if the settings allow it. Each loop is a sequence whose closing callback
 * calls the method that built it, so the next round gets newly drawn lengths.
 */
#include "screens/SplashShip.h"

#include <memory>

#include "persistence/GameSettings.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/SeededRandom.h"
#include "services/Services.h"
#include "ui/AnimationCallback.h"
#include "ui/AnimationDelay.h"
#include "ui/AnimationFadeTo.h"
#include "ui/AnimationScaleTo.h"
#include "ui/AnimationSequence.h"
#include "ui/AnimationTarget.h"

namespace {
// The layer stretches over the ship's whole rectangle, so pictures drawn in the same frame line up
// without offsets of their own.
Node& AddLayer(Node& ship, const char* name, const char* picture) {
    Node& layer = ship.CreateChild(name);
    layer.rect = RectTransform::Stretched();
    layer.graphic = Graphic::Picture(picture);
    return layer;
}
}  // namespace

SplashShip& SplashShip::Create(Node& parent, Vec2 centre) {
    Node& ship = parent.CreateChild(kNodeName);
    ship.rect = RectTransform::CentredAt(centre.x, centre.y, kPictureSize.x, kPictureSize.y);
    ship.scale = {kScale, kScale, kScale};
    ship.graphic = Graphic::Picture("Menu/SplashShip");
    Node& engineGlow = AddLayer(ship, kEngineGlowName, "Menu/SplashShipEngineGlow");
    Node& cockpitGlow = AddLayer(ship, kCockpitGlowName, "Menu/SplashShipCockpitGlow");
    return ship.AddBehaviour<SplashShip>(ship, cockpitGlow, engineGlow);
}

SplashShip::SplashShip(Node& ship, Node& cockpitGlow, Node& engineGlow)
    : _shipNode(ship),
      _cockpitGlowNode(cockpitGlow),
      _engineGlowNode(engineGlow),
      _cockpitGlow(AnimationTarget::Of(cockpitGlow)),
      _engineGlow(AnimationTarget::Of(engineGlow)),
      _ship(AnimationTarget::Of(ship)) {}

void SplashShip::OnEnable() {
    // Hiding dropped the loops wherever they were: the ship starts again from rest.
    _shipNode.scale = {kScale, kScale, kScale};
    _cockpitGlowNode.opacity = 1;
    _engineGlowNode.opacity = 1;
    Engine* engine = GetNode().GetEngine();
    if (!engine || !engine->GameContext()) return;
    // The setting is read only here; the loops don't check it again, so a change shows the next
    // time the ship is enabled.
    if (!Services::Of(*engine).settings.GetValueBool(GameSettings::Setting::AnimationsActive)) {
        return;
    }
    PlayCockpitGlowAnimation();
    PlayEngineGlowAnimation();
    PlayShipAnimation();
}

void SplashShip::PlayCockpitGlowAnimation() {
    auto loop = std::make_unique<AnimationSequence>();
    loop->Add<AnimationDelay>(RandomLength(kCockpitWaitMin, kCockpitWaitMax));
    // Two blinks follow each other directly. Each takes 3 x 0.07 = 0.21 (out, dark, in), so the
    // pair lasts 0.42 after a wait of 6 to 15.
    for (int blink = 0; blink < 2; ++blink) {
        loop->Add<AnimationFadeTo>(kBlinkFade, 0.0f)
            .Add<AnimationDelay>(kBlinkFade)
            .Add<AnimationFadeTo>(kBlinkFade, 1.0f);
    }
    loop->Add<AnimationCallback>([this] { PlayCockpitGlowAnimation(); });
    _cockpitGlow.RunAnimation(std::move(loop));
}

void SplashShip::PlayEngineGlowAnimation() {
    auto loop = std::make_unique<AnimationSequence>();
    loop->Add<AnimationFadeTo>(RandomLength(kEngineFadeMin, kEngineFadeMax), kEngineOpacityLow)
        .Add<AnimationFadeTo>(RandomLength(kEngineFadeMin, kEngineFadeMax), 1.0f)
        .Add<AnimationCallback>([this] { PlayEngineGlowAnimation(); });
    _engineGlow.RunAnimation(std::move(loop));
}

void SplashShip::PlayShipAnimation() {
    auto loop = std::make_unique<AnimationSequence>();
    // Shrinks from 0.15 to 0.13, which is 360 x 240 down to 312 x 208, then returns to rest, so
    // rounds join without a jump.
    loop->Add<AnimationScaleTo>(RandomLength(kShipScaleMin, kShipScaleMax), kScaleSmall)
        .Add<AnimationScaleTo>(RandomLength(kShipScaleMin, kShipScaleMax), kScale)
        .Add<AnimationCallback>([this] { PlayShipAnimation(); });
    _ship.RunAnimation(std::move(loop));
}

float SplashShip::RandomLength(float min, float max) const {
    Engine* engine = GetNode().GetEngine();
    // Without an engine there is no generator to draw from, so the shortest length serves.
    if (!engine) return min;
    return engine->GetPlatform().clockRandom.Range(min, max);
}
