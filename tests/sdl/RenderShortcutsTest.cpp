#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DiskResources.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/sdl/NodeRenderer.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "scenes/GameRuntime.h"
#include "services/SceneNames.h"
#include "support/TestPlatform.h"
#include "ui/AnimationScaleTo.h"
#include "ui/AnimationSequence.h"
#include "ui/AnimationTarget.h"

// The renderer's shortcuts (leaving out what is covered, cutting draws into visible parts,
// writing opaque parts into the surface itself) must not change the picture: each scene is
// drawn once through SDL alone and once with every shortcut, and the two are compared.
namespace {

struct Difference {
    int pixels = 0;   // pixels that differ by more than the tolerance
    int largest = 0;  // largest difference of a channel
    // Bytes of the pictures each way kept in its cache.
    size_t plainPictureBytes = 0;
    size_t quickPictureBytes = 0;
};

// Copies the picture, which the next render overwrites.
std::vector<uint32_t> Pixels(SDL_Surface* s) {
    std::vector<uint32_t> out(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                            y * s->pitch);
        std::copy(row, row + s->w, out.begin() + static_cast<ptrdiff_t>(y) * s->w);
    }
    return out;
}

Difference Compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance) {
    Difference d;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            int ca = static_cast<int>((a[i] >> shift) & 0xFF);
            int cb = static_cast<int>((b[i] >> shift) & 0xFF);
            worst = std::max(worst, std::abs(ca - cb));
        }
        d.largest = std::max(d.largest, worst);
        d.pixels += worst > tolerance;
    }
    return d;
}

// Every shortcut off: each draw made whole, through SDL, of pictures rasterised whole.
constexpr NodeRenderer::Options kNoShortcuts{.skipCovered = false,
                                             .writePixels = false,
                                             .partialPictures = false,
                                             .keepUnderBackdrop = false};

// Draws `root` with the shortcuts off through one camera, and with them on through another
// (its caches of its own) over a picture painted magenta, so that a part left out by mistake
// shows, and compares the pictures.
Difference DrawBothWays(const IResources& resources, Log& log, const Node& root, Vec2 reference,
                        int width, int height, NodeRenderer::Stats* shortcutStats = nullptr,
                        const std::function<void(NodeRenderer&)>& prepareQuick = {},
                        Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
    OffscreenRenderer plainCamera(resources, log, {}, format),
        quickCamera(resources, log, {}, format);
    EXPECT_NE(plainCamera.Render(root, reference, width, height), nullptr);
    NodeRenderer& plain = *plainCamera.Renderer();
    plain.SetOptions(kNoShortcuts);
    SDL_Surface* reference_picture = plainCamera.Render(root, reference, width, height);
    EXPECT_NE(reference_picture, nullptr);
    if (!reference_picture) return {};
    EXPECT_EQ(plain.LastStats().hidden, 0);
    SDL_Surface* quick = quickCamera.Render(root, reference, width, height);
    EXPECT_NE(quick, nullptr);
    if (!quick) return {};
    if (prepareQuick) prepareQuick(*quickCamera.Renderer());
    SDL_FillRect(quick, nullptr, SDL_MapRGB(quick->format, 255, 0, 255));
    quick = quickCamera.Render(root, reference, width, height);
    if (shortcutStats) *shortcutStats = quickCamera.Renderer()->LastStats();
    Difference d = Compare(Pixels(reference_picture), Pixels(quick), 2);
    d.plainPictureBytes = plain.Pictures().Cache().Bytes();
    d.quickPictureBytes = quickCamera.Renderer()->Pictures().Cache().Bytes();
    return d;
}

// One phone-sized frame of `scene` through a camera without shortcuts and one with them (kept
// from frame to frame), compared; `quick` is the latter's picture, null when it drew none.
Difference DrawFrameBothWays(OffscreenRenderer& plainCamera, OffscreenRenderer& quickCamera,
                             const Node& scene, SDL_Surface*& quick) {
    std::vector<uint32_t> reference = Pixels(plainCamera.Render(scene, {540, 960}, 540, 960));
    quick = quickCamera.Render(scene, {540, 960}, 540, 960);
    return quick ? Compare(reference, Pixels(quick), 2) : Difference{};
}

Node& Place(Node& parent, float x, float y, float w, float h) {
    Node& n = parent.CreateChild("Node");
    n.rect = RectTransform::TopLeft(x, y, w, h);
    return n;
}

Graphic Panel(uint32_t colour, float radius = 0, uint32_t outline = 0, float width = 0) {
    return Graphic::Panel(Color::FromHex(colour), radius, Color::FromHex(outline), width);
}

Graphic Picture(const char* path) {
    return Graphic::Picture(path);
}

Graphic Text(const char* text, float size) {
    return Graphic::Label(size, false, TextAlign::Center, Color::FromHex(0xE8EEF5), true, text);
}

// The board of cards of a scene: its first node that clips its children; null when none.
Node* BoardOf(const Node& scene) {
    for (const auto& child : scene.Children()) {
        if (child->clipChildren) return child.get();
    }
    return nullptr;
}

// A phone-sized scene with its dark backdrop and nothing on it.
std::unique_ptr<Node> EmptyScene() {
    auto root = std::make_unique<Node>("Root");
    root->rect.sizeDelta = {540, 960};
    root->graphic = Panel(0x070B14);
    return root;
}

// Everything that the shortcuts treat differently: an opaque backdrop, opaque panels over
// other panels and pictures, rounded and outlined panels, see-through panels and pictures,
// pictures scaled and mirrored, text (one cut at its node), tints, nested clips, and
// overlapping cards that partly hide each other.
std::unique_ptr<Node> BusyScene() {
    auto root = EmptyScene();
    Place(*root, 0, 0, 540, 960).graphic = Picture("Background/Starfield");
    Place(*root, 0, 0, 540, 64).graphic = Panel(0x0E1621);
    Place(*root, 16, 8, 200, 48).graphic = Text("<b>Round 12</b>", 28);

    Node& board = Place(*root, 8, 72, 524, 420);
    board.clipChildren = true;
    const char* art[] = {"Threats/EnemyShipBomberData", "Threats/EnemyPandemicData",
                         "DieFaces/Tactical", "DieFaces/Science"};
    for (int i = 0; i < 12; ++i) {
        // Cards overlap a little, and the last row runs out of the board's clip.
        float x = static_cast<float>((i % 3) * 170), y = static_cast<float>((i / 3) * 120);
        Node& card = Place(board, x, y, 180, 130);
        card.graphic = Panel(0x17202E, 12, 0x2E3D52, 2);
        Node& inner = Place(card, 6, 6, 64, 64);
        inner.graphic = Picture(art[i % 4]);
        inner.clipChildren = true;
        Place(inner, 40, 40, 40, 40).graphic = Panel(0xFF5A4E, 6);  // cut by the picture's clip
        Place(card, 74, 6, 100, 40).graphic = Text("<b>Raider</b> ship", 17);
        Place(card, 6, 74, 60, 20).graphic =
            Text("A text too long to fit in its little box, which is cut.", 13);
        if (i % 4 == 1) card.opacity = 0.6f;
        if (i % 4 == 2) card.groupTint = Color::FromHex(0xFFC080);
        if (i % 5 == 3) card.scale = {1.1f, 1.1f, 1};
        if (i % 6 == 4) Place(card, 120, 80, 40, 40).graphic = Picture("DieFaces/Medical");
        Node& hp = Place(card, 130, 100, 44, 26);
        hp.graphic = Panel(0xFF5A4E, 8);
        if (i % 3 == 0) hp.scale = {-1, 1, 1};
    }
    Node& mirrored = Place(*root, 20, 500, 120, 120);
    mirrored.graphic = Picture("Threats/EnemyInvadersData");
    mirrored.scale = {-1, 1, 1};
    // An opaque picture drawn stretched, over a panel of another colour.
    Place(*root, 380, 500, 140, 140).graphic = Panel(0x4FC3F7);
    Node& thumbnail = Place(*root, 390, 510, 120, 120);
    thumbnail.graphic = Picture("Background/Starfield");
    thumbnail.scale = {1.07f, 0.93f, 1};
    Node& veil = Place(*root, 0, 480, 540, 200);
    veil.graphic = Panel(0x000000, 0);
    veil.graphic->color.a = 0.4f;
    Node& ship = Place(*root, 16, 640, 508, 160);
    ship.graphic = Panel(0x17202E, 16, 0x2E3D52, 2);
    for (int i = 0; i < 8; ++i)
        Place(ship, 110 + i * 34.0f, 16, 30, 30).graphic = Panel(0xFF9C00, 6);
    for (int i = 0; i < 6; ++i) {
        Node& die = Place(*root, 17 + i * 86.0f, 820, 76, 76);
        die.graphic = Panel(0x545E65, 14, 0x0A0F18, 2);
        Node& face = Place(die, 8, 8, 60, 60);
        face.graphic = Picture("DieFaces/Commander");
        face.scale = {1.0f + 0.07f * static_cast<float>(i), 1.0f + 0.07f * static_cast<float>(i),
                      1};
    }
    Node& popup = Place(*root, 60, 300, 420, 300);  // an opaque popup over much of the board
    popup.graphic = Panel(0x0E1621, 20, 0x4FC3F7, 3);
    Place(popup, 20, 20, 380, 200).graphic =
        Text("A popup covers the cards; what it hides is not drawn.", 24);
    // A large picture that is mostly transparent, which keeps only the box around its glow.
    Place(*root, 140, 640, 400, 267).graphic = Picture("Menu/SplashShipCockpitGlow");
    return root;
}

class RenderShortcutsTest : public ::testing::Test {
protected:
    RenderShortcutsTest() : resources(CREWROLL_RESOURCE_DIR) {
        log.SetCapture(true);
        log.SetStderrThreshold(Log::Level::Error);
    }

    Log log;
    DiskResources resources;
};

TEST_F(RenderShortcutsTest, ABusySceneLooksTheSameWithAndWithoutThem) {
    std::unique_ptr<Node> scene = BusyScene();
    struct Case {
        int width, height;
    };
    // The phone's size, the layout's own, and a wider screen with letterbox bars.
    for (Case c : {Case{1080, 1920}, Case{540, 960}, Case{800, 960}}) {
        NodeRenderer::Stats stats;
        Difference d = DrawBothWays(resources, log, *scene, {540, 960}, c.width, c.height, &stats);
        EXPECT_EQ(d.pixels, 0) << c.width << "x" << c.height << ", largest " << d.largest;
        EXPECT_GT(stats.hidden, 0) << c.width << "x" << c.height;
    }
}

TEST_F(RenderShortcutsTest, AWindowsRgbSurfaceLooksTheSameWithAndWithoutThem) {
    // A window's surface is often RGB888; its colours (not its unused top byte) must match.
    std::unique_ptr<Node> scene = BusyScene();
    Node& backdrop = Place(*scene, 0, 0, 540, 960);
    backdrop.graphic = Panel(0x000000);
    backdrop.graphic->color.a = 0.5f;
    Place(*scene, 100, 200, 340, 300).graphic = Panel(0x17202E, 16, 0x4FC3F7, 2);
    NodeRenderer::Stats stats;
    Difference d = DrawBothWays(resources, log, *scene, {540, 960}, 540, 960, &stats, {},
                                SDL_PIXELFORMAT_RGB888);
    EXPECT_EQ(d.pixels, 0) << "largest " << d.largest;
    EXPECT_GT(stats.kept, 0) << "what is under the popup is kept on an RGB888 surface too";
}

// Large pictures read back from the disk cache are copied from the file's mapping, and a
// texture is made of one only when SDL draws it scaled.
TEST_F(RenderShortcutsTest, PicturesFromTheDiskCacheLookTheSame) {
    std::unique_ptr<Node> scene = BusyScene();
    Node& ship = Place(*scene, 0, 700, 540, 260);
    ship.graphic = Picture("Menu/SplashShip");
    ship.scale = {0.9f, 0.9f, 1};
    const std::string folder =
        testing::TempDir() + "crewroll-render-disk-" + std::to_string(::getpid());
    {
        OffscreenRenderer filler(resources, log);
        ASSERT_NE(filler.Render(*scene, {540, 960}, 1080, 1920), nullptr);
        filler.Renderer()->Pictures().SetDiskFolder(folder);
        filler.Renderer()->Pictures().Cache().Clear();
        ASSERT_NE(filler.Render(*scene, {540, 960}, 1080, 1920), nullptr);
    }
    NodeRenderer::Stats stats;
    Difference d = DrawBothWays(resources, log, *scene, {540, 960}, 1080, 1920, &stats,
                                [&folder](NodeRenderer& renderer) {
                                    renderer.Pictures().SetDiskFolder(folder);
                                    renderer.Pictures().Cache().Clear();
                                });
    std::filesystem::remove_all(folder);
    EXPECT_EQ(d.pixels, 0) << "largest " << d.largest;
    EXPECT_EQ(stats.pictures > 0, true);
}

TEST_F(RenderShortcutsTest, CachesFarTooSmallForAFrameStillDrawIt) {
    // Every picture and text of the frame pushes an earlier one out of its cache while the
    // frame still has to draw it.
    std::unique_ptr<Node> scene = BusyScene();
    Difference d = DrawBothWays(resources, log, *scene, {540, 960}, 540, 960, nullptr,
                                [](NodeRenderer& renderer) {
                                    renderer.Pictures().Cache().SetLimits(2, 1u << 20);
                                    renderer.Texts().Cache().SetLimits(2, 1u << 20);
                                });
    EXPECT_EQ(d.pixels, 0) << "largest " << d.largest;
    EXPECT_LE(d.quickPictureBytes, 1u << 20);
}

TEST_F(RenderShortcutsTest, TheGameSceneLooksTheSameWithAndWithoutThem) {
    TestPlatform device;
    GameRuntime runtime(device.platform);
    Engine& engine = runtime.engine();
    ASSERT_TRUE(engine.LoadSceneNow(SceneNames::kGamePhone));
    for (int i = 0; i < 30; ++i) engine.Tick(1.0f / 60.0f);
    NodeRenderer::Stats stats;
    Difference d = DrawBothWays(device.resources, device.log, *engine.Root(),
                                engine.ReferenceSize(), 1080, 1920, &stats);
    EXPECT_EQ(d.pixels, 0) << "largest " << d.largest;
    // The starfield, far larger than the screen, is rasterised only where it shows.
    EXPECT_LT(d.quickPictureBytes * 2, d.plainPictureBytes);
}

}  // namespace

namespace {

TEST_F(RenderShortcutsTest, WhatIsKeptUnderAPopupStaysRightAsThePopupAndTheBoardChange) {
    std::unique_ptr<Node> scene = BusyScene();
    // A popup's backdrop: the whole screen dimmed, and a panel with text over it.
    Node& backdrop = Place(*scene, 0, 0, 540, 960);
    backdrop.graphic = Panel(0x000000);
    backdrop.graphic->color.a = 0.6f;
    Node& popup = Place(*scene, 100, 200, 340, 300);
    popup.graphic = Panel(0x17202E, 16, 0x4FC3F7, 2);
    Place(popup, 20, 20, 300, 100).graphic = Text("<b>Choose</b> an action", 26);
    Node* board = BoardOf(*scene);
    ASSERT_NE(board, nullptr);
    ASSERT_GT(board->Children().size(), 1u);

    OffscreenRenderer plainCamera(resources, log), quickCamera(resources, log);
    ASSERT_NE(plainCamera.Render(*scene, {540, 960}, 540, 960), nullptr);
    plainCamera.Renderer()->SetOptions(kNoShortcuts);
    struct Step {
        const char* what;
        std::function<void()> change;
        bool kept;  // whether what is under the popup is copied in
    };
    const Step steps[] = {
        {"the first frame", [] {}, false},
        {"the same frame over a spoilt picture", [] {}, true},
        {"the popup moved", [&] { popup.rect.anchoredPosition.x += 37; }, true},
        // New corner pictures in the faded colours: any change of the caches makes the
        // kept picture be drawn again.
        {"the popup fading", [&] { popup.opacity = 0.5f; }, false},
        {"the popup still faded", [] {}, true},
        {"the board changed under it", [&] { board->Children()[1]->opacity = 0.3f; }, false},
        {"the backdrop darker", [&] { backdrop.graphic->color.a = 0.8f; }, false},
        {"the popup gone", [&] { popup.SetActive(false); }, true},
    };
    for (const Step& step : steps) {
        step.change();
        SDL_Surface* quick = nullptr;
        Difference d = DrawFrameBothWays(plainCamera, quickCamera, *scene, quick);
        ASSERT_NE(quick, nullptr);
        EXPECT_EQ(d.pixels, 0) << step.what << ", largest " << d.largest;
        EXPECT_EQ(quickCamera.Renderer()->LastStats().kept > 0, step.kept) << step.what;
        // The next frame starts from a picture that is not the last one.
        SDL_FillRect(quick, nullptr, SDL_MapRGB(quick->format, 255, 0, 255));
    }
}

}  // namespace

namespace {

TEST_F(RenderShortcutsTest, DrawingOnlyWhatChangedOverTheLastFrameLooksAsAWholeFrame) {
    std::unique_ptr<Node> scene = BusyScene();
    Node* board = BoardOf(*scene);
    ASSERT_NE(board, nullptr);
    ASSERT_GT(board->Children().size(), 4u);
    Node& card = *board->Children()[0];
    Node& mirrored = *scene->Children()[4];
    ASSERT_EQ(mirrored.scale.x, -1.0f);
    Node& backdrop = Place(*scene, 0, 0, 540, 960);
    backdrop.graphic = Panel(0x000000);
    backdrop.graphic->color.a = 0.6f;
    backdrop.SetActive(false);

    OffscreenRenderer plainCamera(resources, log), quickCamera(resources, log);
    ASSERT_NE(plainCamera.Render(*scene, {540, 960}, 540, 960), nullptr);
    plainCamera.Renderer()->SetOptions(kNoShortcuts);
    ASSERT_NE(quickCamera.Render(*scene, {540, 960}, 540, 960), nullptr);
    NodeRenderer& quick = *quickCamera.Renderer();
    NodeRenderer::Options options = quick.GetOptions();
    options.redrawChangesOnly = true;
    quick.SetOptions(options);
    struct Step {
        const char* what;
        std::function<void()> change;
        // Whether only a part of the output is drawn again (none of it when nothing changed).
        bool inPart;
    };
    const Step steps[] = {
        {"the first frame kept", [] {}, false},
        {"nothing changed", [] {}, true},
        {"a card moved", [&] { card.rect.anchoredPosition.x += 23; }, true},
        {"a card faded", [&] { card.opacity = 0.5f; }, true},
        // A stretched copy is drawn whole, never cut at the edge of what changed.
        {"a mirrored picture moved", [&] { mirrored.rect.anchoredPosition.y += 9; }, true},
        {"a card gone", [&] { board->Children()[2]->SetActive(false); }, true},
        {"two cards swapped in order", [&] { board->Children()[3]->SetAsLastSibling(); }, true},
        {"a popup's backdrop over all", [&] { backdrop.SetActive(true); }, false},
        {"the board changed under it", [&] { card.opacity = 1.0f; }, true},
        {"the backdrop gone", [&] { backdrop.SetActive(false); }, false},
        {"the picture lost", [&] { quick.ForgetFrame(); }, false},
    };
    for (const Step& step : steps) {
        step.change();
        SDL_Surface* picture = nullptr;
        Difference d = DrawFrameBothWays(plainCamera, quickCamera, *scene, picture);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(d.pixels, 0) << step.what << ", largest " << d.largest;
        const NodeRenderer::Stats& stats = quick.LastStats();
        EXPECT_EQ(stats.changedPixels >= 0, step.inPart) << step.what;
        EXPECT_LT(stats.changedPixels, 540 * 960 / 2) << step.what;
    }
}

}  // namespace

namespace {

TEST_F(RenderShortcutsTest, AScalingPopupRasterisesItsTextAndPicturesOnceAtTheirSettledSize) {
    auto scene = EmptyScene();
    Node& popup = Place(*scene, 100, 200, 340, 300);
    popup.graphic = Panel(0x17202E, 16, 0x4FC3F7, 2);
    Place(popup, 20, 20, 300, 100).graphic = Text("<b>Choose</b> an action", 26);
    Place(popup, 20, 140, 120, 120).graphic = Picture("DieFaces/Tactical");
    popup.scale = {0.8f, 0.8f, 1};
    AnimationTarget& animations = AnimationTarget::Of(popup);
    animations.Run<AnimationScaleTo>(1.0f, 1.0f);

    OffscreenRenderer camera(resources, log);
    ASSERT_NE(camera.Render(*scene, {540, 960}, 1080, 1920), nullptr);
    NodeRenderer& renderer = *camera.Renderer();
    const size_t texts = renderer.Texts().Cache().Count();
    const size_t pictures = renderer.Pictures().Cache().Count();
    // Steps of the scale that fall on three different steps of the raster ladder.
    for (float scale : {0.84f, 0.9f, 0.95f, 1.04f}) {
        popup.scale = {scale, scale, 1};
        ASSERT_NE(camera.Render(*scene, {540, 960}, 1080, 1920), nullptr);
        EXPECT_EQ(renderer.Texts().Cache().Count(), texts) << scale;
        EXPECT_EQ(renderer.Pictures().Cache().Count(), pictures) << scale;
    }
    // Settled, the popup looks as one that never scaled.
    animations.OnDisable();
    ASSERT_EQ(popup.scale.x, 1.0f);
    std::vector<uint32_t> settled = Pixels(camera.Render(*scene, {540, 960}, 1080, 1920));
    OffscreenRenderer fresh(resources, log);
    Difference d = Compare(Pixels(fresh.Render(*scene, {540, 960}, 1080, 1920)), settled, 0);
    EXPECT_EQ(d.pixels, 0) << "largest " << d.largest;
}

}  // namespace

namespace {

// The menu's ship breathes between two small scales: it is rasterised once, near the size it
// is drawn at, not at the size of the picture before it is scaled.
TEST_F(RenderShortcutsTest, AnObjectBreathingBelowItsSizeRasterisesOnceNearItsDrawnSize) {
    auto scene = EmptyScene();
    Node& ship = Place(*scene, 70, 380, 400, 200);
    ship.graphic = Picture("DieFaces/Tactical");
    ship.scale = {0.15f, 0.15f, 1};
    auto loop = std::make_unique<AnimationSequence>();
    loop->Add<AnimationScaleTo>(1.0f, 0.13f).Add<AnimationScaleTo>(1.0f, 0.15f);
    AnimationTarget::Of(ship).RunAnimation(std::move(loop));

    OffscreenRenderer camera(resources, log);
    for (float scale : {0.15f, 0.14f, 0.13f, 0.145f, 0.15f}) {
        ship.scale = {scale, scale, 1};
        ASSERT_NE(camera.Render(*scene, {540, 960}, 1080, 1920), nullptr);
    }
    NodeRenderer& renderer = *camera.Renderer();
    EXPECT_EQ(renderer.Pictures().Cache().Count(), 1u);
    // Drawn at most 400 x 200 x 0.15 x 2 pixels; a raster step above that at most.
    EXPECT_LE(renderer.Pictures().Cache().Bytes(), size_t{120 * 60 * 4} * 3 / 2);
}

}  // namespace
