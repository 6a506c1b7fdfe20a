#include <gtest/gtest.h>

#include "support/GameHarness.h"
#include "ui/PanelDialog.h"
#include "ui/PopupWidgets.h"

namespace {

class PanelDialogTest : public GameHarness {
  protected:
    void SetUp() override {
        engine().RegisterScene("DialogTest", [this](Engine&) {
            auto root = std::make_unique<Node>("DialogTestRoot");
            dialog = &PanelDialog::Build(*root, 460);
            return root;
        });
        LoadScene("DialogTest");
        Tick(kStep);
    }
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
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Label(PanelDialog::kButton1Name), "OK");
}

TEST_F(PanelDialogTest, PanelGrowsWithItsButtons) {
    dialog->ShowDialogMessage("tid.main_menu.replay_tutorial");
    Tick(kStep);
    float messageOnly = Find(PanelDialog::kNodeName)->Size().y;
    dialog->ShowButton1("tid.ok", {});
    Tick(kStep);
    EXPECT_GT(Find(PanelDialog::kNodeName)->Size().y, messageOnly + 60);
    Rect text = Find(PanelDialog::kTextName)->WorldRect();
    EXPECT_LE(text.y + text.h, Find(PanelDialog::kButton1Name)->WorldRect().y);
}

}  // namespace
