#include "services/SceneNames.h"

#include "platform/ScreenMetrics.h"

bool SceneNames::IsTablet(const ScreenMetrics& screen) {
    return screen.ShorterSideInches() > kTabletMinInches;
}

const char* SceneNames::GameSceneFor(const ScreenMetrics& screen) {
    return IsTablet(screen) ? kGameTablet : kGamePhone;
}

const char* SceneNames::StartScene(const ScreenMetrics& screen) {
    // The menu scene is not built yet: until it is, a run opens straight into a game.
    return GameSceneFor(screen);
}
