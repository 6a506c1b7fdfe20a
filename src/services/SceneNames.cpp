#include "services/SceneNames.h"

#include "platform/ScreenMetrics.h"

bool SceneNames::IsTablet(const ScreenMetrics& screen) {
    return screen.ShorterSideInches() > kTabletMinInches;
}

const char* SceneNames::GameSceneFor(const ScreenMetrics& screen) {
    return IsTablet(screen) ? kGameTablet : kGamePhone;
}

const char* SceneNames::StartScene(const ScreenMetrics&) {
    // The app opens in the main menu on every screen; the menu picks the game scene.
    return kMenu;
}
