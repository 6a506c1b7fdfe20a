/*
 * Shows messages and buttons on a dialog in a scene of its own and reads back the texts, sizes and
 * handler counts. A message always comes first, since showing one clears the buttons, their
 * handlers and the arguments of the message before; the buttons are then added one by one. Tests
 * tick a frame before they tap a button or measure the panel.
 */
#include <gtest/gtest.h>

#include "services/LocalizationManager.h"
#include "services/Services.h"
#include "support/GameHarness.h"
#include "ui/PanelDialog.h"
#include "ui/PopupWidgets.h"

namespace {

class PanelDialogTest : public GameHarness {
protected:
    void SetUp() override {
        engine().RegisterScene("DialogTest", [this](Engine&) {
            auto root = std::make_unique<Node>("DialogTestRoot");
            // The builder runs during LoadScene and sets the pointer there. Returning root hands
            // over ownership without moving the nodes, so the pointer stays good while the scene
            // is loaded.
            dialog = &PanelDialog::Build(*root, 460);
            return root;
        });
        LoadScene("DialogTest");
        Tick(kStep);
    }
    // Find gives null for a button that is not shown, so call this only after the button's
    // ShowButton call.
    std::string Label(const char* button) {
        return PopupWidgets::LabelOf(*Find(button))->graphic->text;
    }
    PanelDialog* dialog = nullptr;
};

TEST_F(PanelDialogTest, MessageComesFirstThenTheButtonsEachMomentNeeds) {
    int yes = 0, no = 0;
    dialog->ShowDialogMessage("tid.main_menu.welcome");
    EXPECT_EQ(Find(PanelDialog::kTextName)->graphic->text,
              "Welcome aboard, captain!\nWould you like to play the tutorial first?");
    EXPECT_EQ(Find(PanelDialog::kButton1Name), nullptr);
    EXPECT_EQ(Find(PanelDialog::kButton2Name), nullptr);
    dialog->ShowButton1("tid.yes", [&] { ++yes; });
    dialog->ShowButton2("tid.no", [&] { ++no; });
    Tick(kStep);
    EXPECT_EQ(Label(PanelDialog::kButton1Name), "Yes");
    EXPECT_EQ(Label(PanelDialog::kButton2Name), "No");
    Tap(PanelDialog::kButton1Name);
    Tap(PanelDialog::kButton2Name);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 1);

    // A new message drops the old handlers: a button shown again runs only its new one.
    dialog->ShowDialogMessage("tid.main_menu.replay_tutorial");
    EXPECT_EQ(Find(PanelDialog::kButton1Name), nullptr);
    int ok = 0;
    dialog->ShowButton1("tid.ok", [&] { ++ok; });
    Tick(kStep);
    Tap(PanelDialog::kButton1Name);
    // Had the first handler survived the new message, this tap would have raised the count to 2.
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Label(PanelDialog::kButton1Name), "OK");
}

TEST_F(PanelDialogTest, PanelGrowsWithItsButtons) {
    dialog->ShowDialogMessage("tid.main_menu.replay_tutorial");
    Tick(kStep);
    // The height is read after a tick on both sides of the comparison, so that each value comes
    // from a finished layout.
    float messageOnly = Find(PanelDialog::kNodeName)->Size().y;
    dialog->ShowButton1("tid.ok", {});
    Tick(kStep);
    EXPECT_GT(Find(PanelDialog::kNodeName)->Size().y, messageOnly + 60);
    Rect text = Find(PanelDialog::kTextName)->WorldRect();
    // Positions grow downwards, so the text's lower edge must not pass the button's upper edge.
    EXPECT_LE(text.y + text.h, Find(PanelDialog::kButton1Name)->WorldRect().y);
}

TEST_F(PanelDialogTest, AMessageKeepsItsArgumentsWhenShownAgainAndInAnotherLanguage) {
    auto text = [this] { return Find(PanelDialog::kTextName)->graphic->text; };
    dialog->ShowDialogMessage("tid.main_menu.use_social", {"Game Center"});
    // Message returns the text's key, not the translated words, so it stays the same in every
    // language.
    EXPECT_EQ(dialog->Message(), "tid.main_menu.use_social");
    EXPECT_EQ(text(),
              "Would you like to sign in to Game Center to keep track of your achievements and "
              "best score?");
    dialog->GetNode().SetActive(false);
    dialog->GetNode().SetActive(true);
    // If the arguments were lost when the node is switched back on, the raw {0} of the translation
    // would show here.
    EXPECT_EQ(text().find("{0}"), std::string::npos);
    ASSERT_TRUE(services().Localization().ChangeLanguage(engine(), "es"));
    EXPECT_EQ(text(),
              "¿Quieres iniciar sesión en Game Center para guardar tus logros y tu mejor "
              "puntuación?");

    // The next message has none of the old arguments.
    dialog->ShowDialogMessage("tid.main_menu.replay_tutorial");
    EXPECT_EQ(dialog->Message(), "tid.main_menu.replay_tutorial");
    // Comparing with a fresh translation keeps this check valid in Spanish, which is still the
    // active language.
    EXPECT_EQ(text(), services().Localization().Translate("tid.main_menu.replay_tutorial"));
}

}  // namespace
