#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/Math.h"
#include "scenes/GameRuntime.h"
#include "support/TestPlatform.h"

// Builds the game headless with a fixed seed, in-memory settings and records, the recording
// audio backend and offline services, and drives it as a player does: taps by name, time by
// ticks.
class GameHarness : public ::testing::Test {
protected:
    GameHarness() : device(std::make_unique<TestPlatform>()) {}

    // Makes the runtime (engine, services, scenes); call once the platform is set up.
    GameRuntime& Runtime() {
        if (!runtime) runtime = std::make_unique<GameRuntime>(device->platform);
        return *runtime;
    }
    Engine& engine() { return Runtime().engine(); }
    Services& services() { return Runtime().services(); }
    GameSettings& settings() { return Runtime().services().settings; }

    void LoadScene(const std::string& name) { ASSERT_TRUE(engine().LoadSceneNow(name)); }
    // Advances the frame loop by `seconds` in steps of `step`.
    void Tick(float seconds, float step = 1.0f / 60.0f);
    // Taps the named object through the hit test; fails the test when it cannot be tapped.
    void Tap(const std::string& name);
    bool CanTap(const std::string& name);
    // Fails unless the named control can be tapped, lies wholly on a screen of `size` layout
    // units and is at least a finger's height; call it under ASSERT_NO_FATAL_FAILURE.
    void ExpectTappableOnScreen(const std::string& name, Vec2 size);
    void Drag(const std::string& name, const std::string& target);
    void Back();
    Node* Find(const std::string& name) { return engine().Find(name); }
    // Ticks until `condition` holds; false after `timeout` seconds.
    bool RunUntil(const std::function<bool()>& condition, float timeout = 30.0f);

    static constexpr float kStep = 1.0f / 60.0f;
    std::unique_ptr<TestPlatform> device;
    std::unique_ptr<GameRuntime> runtime;
};
