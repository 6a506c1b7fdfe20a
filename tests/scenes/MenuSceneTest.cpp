// The menu scene's layout on a phone and on a tablet: every button of the main menu can be
// tapped where it is drawn, inside the layout.
#include <gtest/gtest.h>

#include "screens/MenuHarness.h"

namespace {

class MenuSceneTest : public MenuHarness {};

TEST_F(MenuSceneTest, EveryMainMenuButtonIsOnScreenAndUncovered) {
    struct Screen {
        int width;
        int height;
        float dpi;
    };
    for (const Screen& s :
         {Screen{540, 960, 220}, Screen{1536, 2048, 264}, Screen{1080, 2400, 420}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        device->screen.widthPixels = s.width;
        device->screen.heightPixels = s.height;
        device->screen.dotsPerInch = s.dpi;
        ReturningPlayer();
        SaveAGameInProgress();
        OpenMenu();
        const Vec2 size = engine().ReferenceSize();
        for (const char* name :
             {SplashController::kButtonNewGameName, SplashController::kButtonContinueName,
              SplashController::kButtonEasyName, SplashController::kButtonMediumName,
              SplashController::kButtonHardName, SplashController::kButtonDifficultyHelpName,
              SplashController::kButtonTutorialName, SplashController::kButtonCustomGameName,
              SplashController::kButtonOptionsName}) {
            ASSERT_NO_FATAL_FAILURE(ExpectTappableOnScreen(name, size));
        }
        device->dataFolder.Delete("/game.save");
    }
}

}  // namespace
