/*
 * Measures and renders text through SDL's software renderer, which draws into a surface in memory,
 * so no window is opened. The fixture owns the log, the font library and the 64 x 64 target. Tests
 * of rendering put a TextRenderer of their own on top and read RenderCount after a Get to tell a
 * reused texture from a new one.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/TextRenderer.h"

namespace {

class TextRendererTest : public ::testing::Test {
protected:
    TextRendererTest() : fonts(log) {
        log.SetStderrThreshold(Log::Level::Error);
        target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
    }
    ~TextRendererTest() override {
        // The renderer goes first because it draws into the surface freed next.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    // Declared before fonts, whose constructor takes it: members are built in declaration order.
    Log log;
    FontLibrary fonts;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(TextRendererTest, FindsTheDefaultFontsThroughFontconfig) {
    ASSERT_TRUE(fonts.IsReady());
    EXPECT_NE(fonts.RegularFile().find("DejaVuSans"), std::string::npos) << fonts.RegularFile();
    EXPECT_NE(fonts.BoldFile().find("Bold"), std::string::npos) << fonts.BoldFile();
    // Bold is wider, and a line is taller than the size.
    EXPECT_GT(fonts.TextWidth("Crewroll", true, 24), fonts.TextWidth("Crewroll", false, 24));
    EXPECT_GT(fonts.LineHeight(24), 24);
}

TEST_F(TextRendererTest, AFontThatDoesNotOpenFallsBackToTheDefault) {
    Log quiet;
    // Capture is on before the library is built, so that a message logged by its constructor is
    // kept.
    quiet.SetCapture(true);
    quiet.SetStderrThreshold(Log::Level::Error);
    FontLibrary broken(quiet, "/nonexistent/font.ttf");
    EXPECT_TRUE(broken.IsReady());
    EXPECT_TRUE(quiet.HasCaptured("/nonexistent/font.ttf"));
}

TEST_F(TextRendererTest, KeepsRenderedTextsWithinItsBoundsAndReusesThem) {
    TextRenderer texts(renderer, fonts, 4, 1u << 20);
    TextBox box{200, 40, 20, true, TextAlign::Left, VerticalAlign::Top};
    for (int i = 0; i < 10; ++i) {
        ASSERT_NE(texts.Get("Round " + std::to_string(i), false, box), nullptr);
    }
    // Ten different texts went through a cache limited to 4.
    EXPECT_EQ(texts.Cache().Count(), 4u);
    EXPECT_EQ(texts.RenderCount(), 10u);
    texts.Get("Round 9", false, box);  // still there
    EXPECT_EQ(texts.RenderCount(), 10u);
    texts.Get("Round 0", false, box);  // dropped long ago
    EXPECT_EQ(texts.RenderCount(), 11u);
    // Another colour, weight or box is another texture.
    texts.Get("Round 9", false, box, {255, 0, 0, 255});
    texts.Get("Round 9", true, box);
    // 11 renders so far, plus one for the red text and one for the bold.
    EXPECT_EQ(texts.RenderCount(), 13u);
    EXPECT_EQ(texts.Get("", false, box), nullptr);
    EXPECT_EQ(texts.Get("no room", false, {0, 40, 20}), nullptr);
}

TEST_F(TextRendererTest, ABlockSitsWhereTheLayoutPutsIt) {
    TextRenderer texts(renderer, fonts);
    TextBox box{300, 100, 24, true, TextAlign::Right, VerticalAlign::Bottom};
    const TextRenderer::Block* block = texts.Get("<b>End</b> turn", false, box);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->fits);
    EXPECT_EQ(block->pixelSize, 24);
    EXPECT_LE(block->bounds.x + block->bounds.w, 300);
    // A left edge past 150 puts the block in the right half of the 300-wide box.
    EXPECT_GT(block->bounds.x, 150);                    // right-aligned
    EXPECT_EQ(block->bounds.y + block->bounds.h, 100);  // bottom-aligned
}

}  // namespace
