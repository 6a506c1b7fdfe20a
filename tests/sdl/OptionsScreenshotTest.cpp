/*
 * Runs the options panel inside a whole game runtime on fake device services, measures its texts
 * and draws its pictures. Load rebuilds the runtime for one size, language and sign-in state,
 * Overflowing walks the live node tree and lists the texts too big for their nodes, and the test
 * goes through twelve such states with three popups in each. Measuring and drawing both take the
 * tree as the last tick left it, so game time has to pass after a scene loads or a popup opens
 * before either is done.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "persistence/GameSettings.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "platform/sdl/TextLayout.h"
#include "platform/sdl/TextMarkup.h"
#include "scenes/GameRuntime.h"
#include "screens/OptionsMenu.h"
#include "sdl/RenderTestSupport.h"
#include "services/AudioMaster.h"
#include "support/FakeGameServices.h"
#include "support/TestPlatform.h"
#include "ui/PopupController.h"
#include "ui/PopupWidgets.h"

using namespace RenderTestSupport;

namespace {

using Setting = GameSettings::Setting;

// The options panel and its popups drawn by the real renderer at the menu's phone and tablet
// widths, in every language, with every part shown. With CREWROLL_SHOTS_DIR set, each picture is
// also written there as a PNG to look at.
class OptionsScreenshotTest : public ::testing::Test {
protected:
    static constexpr const char* kScene = "OptionsShot";

    OptionsScreenshotTest() : camera(device.resources, device.log), fonts(device.log) {
        OffscreenRenderer::UseOffscreenVideo();
    }

    void Load(Vec2 size, const std::string& language, bool signedIn) {
        // The old runtime must go first: assigning the new one straight over it would build the
        // second while the first still lived, with both on the same platform and services.
        runtime.reset();
        gameServices.authenticated = signedIn;
        runtime = std::make_unique<GameRuntime>(platform);
        GameSettings& settings = runtime->services().settings;
        // Set before the scene is loaded, so that the panel is built with the language and the
        // other values already in place.
        settings.SetValue(Setting::Language, language);
        settings.SetValue(Setting::Donations, 1);
        settings.SetValue(Setting::Debug, true);
        Engine& engine = runtime->engine();
        engine.SetReferenceSize(size);
        // The factory runs when the scene is loaded, not here, and takes the size by value so that
        // it does not lean on Load's parameter. Menu and popup controller hang under the same
        // root, which is how the test later finds both from it.
        engine.RegisterScene(kScene, [size](Engine&) {
            auto root = std::make_unique<Node>("OptionsShotRoot");
            root->graphic = Graphic::Panel(PopupWidgets::kDarkTextColor);
            root->CreateChild("AudioMaster").AddBehaviour<AudioMaster>();
            Node& panel = root->CreateChild(OptionsMenu::kNodeName);
            PopupWidgets::Stretch(panel);
            OptionsMenu::Build(panel, size, {});
            OptionsMenu::RegisterPopups(PopupController::Create(*root).Templates());
            return root;
        });
        ASSERT_TRUE(engine.LoadSceneNow(kScene));
        // Long enough for the thank-you bubble to have popped up.
        for (int i = 0; i < 60; ++i) engine.Tick(1.0f / 60.0f);
    }

    // The texts on screen that do not fit their node at their own size.
    std::vector<std::string> Overflowing(const Node& node) {
        std::vector<std::string> out;
        // An inactive node takes its whole subtree with it, so texts under a hidden parent are not
        // measured even when they are active themselves.
        if (!node.ActiveSelf()) return out;
        const Graphic* g = node.graphic ? &*node.graphic : nullptr;
        if (g && g->kind == Graphic::Kind::Text && !g->text.empty()) {
            TextBox box;
            const Vec2 size = node.Size();
            // The casts drop fractions, so the box is never larger than the node: a node 199.8
            // wide is measured as 199. The font size loses its fraction as well.
            box.width = static_cast<int>(size.x);
            box.height = static_cast<int>(size.y);
            box.pixelSize = static_cast<int>(g->fontSize);
            box.wrap = g->wrap;
            TextLayoutResult r = TextLayout::LayoutAtSize(TextMarkup::Parse(g->text, g->bold), box,
                                                          box.pixelSize, false, fonts);
            if (!r.fits) out.push_back(node.Name() + ": " + g->text);
        }
        for (const auto& child : node.Children()) {
            // Each child's findings follow the node's own, which gives the list in tree order; the
            // strings are moved out of the temporary vector.
            for (std::string& o : Overflowing(*child)) out.push_back(std::move(o));
        }
        return out;
    }

    // The order of these members matters. The platform is given the devices and the fake services,
    // and the runtime is built on the platform, so each is declared after what it uses and
    // destroyed before it.
    TestPlatform device;
    FakeGameServices gameServices;
    Platform platform{device.preferences, device.dataFolder, device.resources, device.random,
                      device.clockRandom, device.audio,      device.screen,    gameServices,
                      device.purchases,   device.log};
    std::unique_ptr<GameRuntime> runtime;
    OffscreenRenderer camera;
    FontLibrary fonts;
};

TEST_F(OptionsScreenshotTest, EveryTextFitsAtPhoneAndTabletWidthInEveryLanguage) {
    ASSERT_TRUE(fonts.IsReady());
    // Null when the variable is not set. The texts are measured and one picture is drawn for each
    // state either way; only the PNG files depend on it.
    const char* shots = std::getenv("CREWROLL_SHOTS_DIR");
    // The menu's layout is 1000 high and 540 wide, wider on a tablet.
    for (Vec2 size : {Vec2{540, 1000}, Vec2{1070, 1000}}) {
        for (const char* language : {"en", "es", "cat"}) {
            for (bool signedIn : {false, true}) {
                Load(size, language, signedIn);
                // Names the state in a failure message, for example "es 540 signed in".
                const std::string what = std::string(language) + " " +
                                         std::to_string(static_cast<int>(size.x)) +
                                         (signedIn ? " signed in" : " signed out");
                // This reference belongs to the runtime of this round and ends with the next Load,
                // so it must be fetched again each time.
                Node& root = *runtime->engine().Root();
                EXPECT_EQ(Overflowing(root), std::vector<std::string>{}) << what;

                const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
                SDL_Surface* s = camera.Render(root, size, w, h);
                ASSERT_NE(s, nullptr);
                Rgb bg = ToRgb(root.graphic->color);
                // More than a twentieth of the picture must differ from the root's own colour:
                // over 27 000 of the 540 000 pixels at phone width. An empty panel would pass the
                // text check, but not this one.
                EXPECT_GT(CountDifferent(s, {0, 0, size.x, size.y}, bg), w * h / 20) << what;
                if (shots) {
                    std::string file = std::string(shots) + "/options-" + language + "-" +
                                       std::to_string(w) + (signedIn ? "-in" : "-out") + ".png";
                    // SavePng answers with an empty string on success, so on failure the text it
                    // gave shows up in the test's output.
                    EXPECT_EQ(camera.SavePng(root, size, w, h, file), "");
                    // And scrolled to its end, where the credits are.
                    Node* list = root.Find(OptionsMenu::kContentName);
                    Node* view = root.Find(OptionsMenu::kScrollName);
                    // A list longer than its view is moved by the difference: a view of 800 and a
                    // list of 1500 give -700. A list that fits would give a positive number, which
                    // the minimum turns into 0.
                    list->rect.anchoredPosition.y = std::min(0.0f, view->Size().y - list->Size().y);
                    EXPECT_EQ(camera.SavePng(root, size, w, h, file + "-end.png"), "");
                }
                // The popups the options open, one at a time.
                OptionsMenu* menu = root.GetBehaviourInChildren<OptionsMenu>();
                PopupController* popups = root.GetBehaviourInChildren<PopupController>();
                // Pointers to the menu's own methods, so that each popup is opened by the menu's
                // code and goes through the same steps below.
                const std::vector<std::pair<const char*, void (OptionsMenu::*)()>> opens = {
                    {"language", &OptionsMenu::ChangeLanguage},
                    {"tipjar", &OptionsMenu::OnTipJar},
                    {"dndhelp", &OptionsMenu::ShowDragAndDropExplanation}};
                for (const auto& [name, open] : opens) {
                    (menu->*open)();
                    // Half a second of game time for the popup to open before its texts are
                    // measured.
                    for (int i = 0; i < 30; ++i) runtime->engine().Tick(1.0f / 60.0f);
                    EXPECT_EQ(Overflowing(root), std::vector<std::string>{}) << what << " " << name;
                    if (shots) {
                        std::string file = std::string(shots) + "/popup-" + name + "-" + language +
                                           "-" + std::to_string(w) + ".png";
                        EXPECT_EQ(camera.SavePng(root, size, w, h, file), "");
                    }
                    // Closed and given another half second, so that the next popup is not opened
                    // and measured on top of this one.
                    popups->ClosePopup();
                    for (int i = 0; i < 30; ++i) runtime->engine().Tick(1.0f / 60.0f);
                }
            }
        }
    }
}

}  // namespace
