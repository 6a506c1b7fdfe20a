#pragma once

#include <array>

class ScreenMetrics;

// The names by which scenes are loaded, which one the app starts in, and which game scene a
// screen gets. Every part of the game that changes scene asks here, so a scene is named once.
namespace SceneNames {
inline constexpr const char* kMenu = "Scenes/SplashMobile";
inline constexpr const char* kGamePhone = "Scenes/MainScenePhone";
inline constexpr const char* kGameTablet = "Scenes/MainSceneTablet";
// A small scene with text, a picture and a button, for trying the front end.
inline constexpr const char* kTest = "Scenes/Test";

// Every scene name above; a new scene adds its name here too (the data check builds each
// registered one to find the pictures it shows).
inline constexpr std::array<const char*, 4> kAll = {kMenu, kGamePhone, kGameTablet, kTest};

// A screen whose shorter side is longer than this many inches gets the tablet scene.
inline constexpr float kTabletMinInches = 3.7f;

// Whether `screen` is a tablet's: its shorter side exceeds 3.7 inches.
bool IsTablet(const ScreenMetrics& screen);
// "Scenes/MainSceneTablet" on a tablet, else "Scenes/MainScenePhone".
const char* GameSceneFor(const ScreenMetrics& screen);
// The scene the app opens in on `screen`.
const char* StartScene(const ScreenMetrics& screen);
}  // namespace SceneNames
