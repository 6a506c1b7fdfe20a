/*
 * Checks the achievements menu against records written to a fake device: the rows it lists, what a
 * row shows for a complete, partial or untouched achievement, and which platform badge appears.
 * The fixture puts the menu alone into a scene and keeps a pointer to it, while single rows are
 * found again by node name. Records and the platform name are set before Open, because the menu
 * takes them in as it is built; the sync test changes the data afterwards to see the open menu
 * reload. The total counts finished achievements only, so partial progress shows in its row alone.
 */
#include <gtest/gtest.h>

#include "persistence/AchievementRecords.h"
#include "screens/AchievementRow.h"
#include "screens/AchievementViewsTestScene.h"
#include "screens/AchievementsMenu.h"

namespace {

class AchievementsMenuTest : public AchievementViewsTestScene {
protected:
    void Open() {
        LoadTestScene([this](Node& root) { menu = &AchievementsMenu::Create(root); });
    }
    // Gives null when there is no such node or it has no row behaviour, so a test that reads
    // several fields asserts the pointers first.
    AchievementRow* Row(const std::string& name) {
        Node* node = Find(std::string(AchievementRow::kNodeName) + name);
        return node ? node->GetBehaviour<AchievementRow>() : nullptr;
    }

    AchievementsMenu* menu = nullptr;
};

TEST_F(AchievementsMenuTest, ListsEveryConfiguredAchievementInOrderWithTheCompletion) {
    // Three of these four reach their target. Defeated100Threats stands at 42 of 100 and must not
    // count, which gives the 3/17 below.
    AchievementRecords::Write(fake.platform,
                              {AchievementStatus(Achievement::WonEasyGame, 1),
                               AchievementStatus(Achievement::Defeated100Threats, 42),
                               AchievementStatus(Achievement::SpeedRun, 1),
                               AchievementStatus(Achievement::Won3HardGames, 3)});
    Open();
    auto rows = menu->Rows();
    const auto& config = Achievements().Config().Achievements;
    ASSERT_EQ(rows.size(), config.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->GetNode().Name(),
                  std::string(AchievementRow::kNodeName) + AchievementName(config[i].Achievement));
    }
    EXPECT_EQ(menu->CompletionText()->graphic->text, "3/17");
    EXPECT_FLOAT_EQ(menu->ProgressBar()->Size().x, menu->ProgressBackground()->Size().x * 3 / 17);
    EXPECT_FLOAT_EQ(menu->ProgressBar()->Size().y, menu->ProgressBackground()->Size().y);
    // Not on Android: the Game Center badge.
    EXPECT_NE(Find(AchievementsMenu::kGameCenterBadgeName), nullptr);
    EXPECT_EQ(Find(AchievementsMenu::kGooglePlayBadgeName), nullptr);
}

TEST_F(AchievementsMenuTest, ARowShowsItsProgressAndItsState) {
    AchievementRecords::Write(fake.platform,
                              {AchievementStatus(Achievement::WonEasyGame, 1),
                               AchievementStatus(Achievement::Defeated100Threats, 42)});
    Open();
    AchievementRow* complete = Row("WonEasyGame");
    AchievementRow* partial = Row("Defeated100Threats");
    AchievementRow* untouched = Row("SpeedRun");
    ASSERT_TRUE(complete && partial && untouched);

    EXPECT_EQ(complete->Title()->graphic->text, "Cadet");
    EXPECT_EQ(complete->Description()->graphic->text, "Win a game on Easy.");
    EXPECT_EQ(complete->Title()->graphic->color, AchievementRow::kColorComplete);
    EXPECT_EQ(complete->Tick()->graphic->color, AchievementRow::kColorAchieved);
    EXPECT_EQ(complete->Image()->graphic->color, AchievementRow::kColorAchieved);
    EXPECT_EQ(complete->Image()->graphic->image, "Achievements/WonEasyGame");
    EXPECT_FLOAT_EQ(complete->TickMask()->rect.sizeDelta.x, AchievementRow::kTickSize);
    EXPECT_FALSE(complete->ProgressText()->ActiveSelf());

    EXPECT_EQ(partial->Description()->graphic->color, AchievementRow::kColorProgressText);
    EXPECT_EQ(partial->Tick()->graphic->color, AchievementRow::kColorNotAchieved);
    // The mask uncovers the tick by width alone: 42 of 100 leaves 42% of kTickSize across, at full
    // height.
    EXPECT_FLOAT_EQ(partial->TickMask()->rect.sizeDelta.x, AchievementRow::kTickSize * 42 / 100);
    EXPECT_FLOAT_EQ(partial->TickMask()->rect.sizeDelta.y, AchievementRow::kTickSize);
    EXPECT_TRUE(partial->ProgressText()->ActiveSelf());
    EXPECT_EQ(partial->ProgressText()->graphic->text, "42/100");

    // A target of 1 has no "0/1".
    EXPECT_FALSE(untouched->ProgressText()->ActiveSelf());
    EXPECT_FLOAT_EQ(untouched->TickMask()->rect.sizeDelta.x, 0);
    EXPECT_EQ(untouched->Image()->graphic->color, AchievementRow::kColorNotAchieved);
}

TEST_F(AchievementsMenuTest, ASyncReloadsTheOpenMenu) {
    Open();
    fake.services.authenticated = true;
    // Keyed by the configured service id and given in percent, so 100.0 completes SpeedRun. The
    // config is reached through the engine, which exists only after Open.
    fake.services.progress = {
        {Achievements().GetAchievementConfig(Achievement::SpeedRun)->Id, 100.0}};
    Achievements().SyncAchievements();
    Tick(kStep);
    // Still 17: a reload that added to the old rows would show 34.
    EXPECT_EQ(menu->Rows().size(), 17u);
    EXPECT_EQ(menu->CompletionText()->graphic->text, "1/17");
    EXPECT_EQ(Row("SpeedRun")->Tick()->graphic->color, AchievementRow::kColorAchieved);
}

TEST_F(AchievementsMenuTest, OnAndroidTheGooglePlayGamesBadgeShows) {
    fake.device.screen.platformName = "Android";
    Open();
    EXPECT_EQ(Find(AchievementsMenu::kGameCenterBadgeName), nullptr);
    EXPECT_NE(Find(AchievementsMenu::kGooglePlayBadgeName), nullptr);
}

}  // namespace
