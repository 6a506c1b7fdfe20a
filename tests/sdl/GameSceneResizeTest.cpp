#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/OffscreenRenderer.h"
#include "scenes/GameRuntime.h"
#include "sdl/RenderTestSupport.h"
#include "services/SceneNames.h"
#include "support/TestPlatform.h"

using namespace RenderTestSupport;

namespace {

// A game in a window that the player drags to every size, the silly ones too: each frame is
// laid out and drawn (the layout's own checks are headless, in WideGameSceneTest).
TEST(GameSceneResizeTest, EverySizeIsLaidOutAndDrawn) {
    OffscreenRenderer::UseOffscreenVideo();
    TestPlatform device;
    GameRuntime runtime(device.platform);
    OffscreenRenderer camera(device.resources, device.log);
    Engine& engine = runtime.engine();
    ASSERT_TRUE(engine.LoadSceneNow(SceneNames::kGamePhone));
    const Rgb flat = ToRgb(engine.Root()->graphic->color);
    const std::pair<int, int> sizes[] = {{540, 960}, {1, 1},       {3, 1000},   {2000, 3},
                                         {180, 320}, {1920, 1080}, {700, 2400}, {3840, 1080}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        device.screen.widthPixels = w;
        device.screen.heightPixels = h;
        for (int i = 0; i < 3; ++i) engine.Tick(1.0f / 60.0f);
        SDL_Surface* shot = camera.Render(*engine.Root(), engine.ReferenceSize(), w, h);
        ASSERT_NE(shot, nullptr);
        if (w < 100 || h < 100) continue;
        EXPECT_GT(CountDifferent(shot, {0, 0, static_cast<float>(w), static_cast<float>(h)}, flat),
                  w * h / 20)
            << "something is drawn";
    }
}

}  // namespace
