#pragma once

#include <array>

// The names by which scenes are loaded.
namespace SceneNames {
inline constexpr const char* kMenu = "Scenes/SplashMobile";
inline constexpr const char* kGamePhone = "Scenes/MainScenePhone";
inline constexpr const char* kGameTablet = "Scenes/MainSceneTablet";
// A small scene with text, a picture and a button, for trying the front end.
inline constexpr const char* kTest = "Scenes/Test";

// Every scene name above; a new scene adds its name here too (the data check builds each
// registered one to find the pictures it shows).
inline constexpr std::array<const char*, 4> kAll = {kMenu, kGamePhone, kGameTablet, kTest};
}  // namespace SceneNames
