#pragma once

// The names by which scenes are loaded.
namespace SceneNames {
inline constexpr const char* kMenu = "Scenes/SplashMobile";
inline constexpr const char* kGamePhone = "Scenes/MainScenePhone";
inline constexpr const char* kGameTablet = "Scenes/MainSceneTablet";
// A small scene with text, a picture and a button, for trying the front end.
inline constexpr const char* kTest = "Scenes/Test";
}  // namespace SceneNames
