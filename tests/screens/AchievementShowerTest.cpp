/*
 * Tests the banners that announce completed achievements, first with a shower alone in a small
 * scene and then inside the real game scene. A completion is queued by the shower and turned into
 * a banner at the next tick, so each test reports progress, advances the time and then looks at
 * the banners. Banners that start together form a batch that stays 2 s per banner plus 2 s, with
 * another 0.5 s until removal. The tests depend on these times, so their tick lengths are chosen
 * to land just before or after a change.
 */
#include <gtest/gtest.h>

#include "game/GameSceneHarness.h"
#include "screens/AchievementNotification.h"
#include "screens/AchievementShower.h"
#include "screens/AchievementViewsTestScene.h"
#include "screens/PopupGameResult.h"
#include "services/Services.h"
#include "ui/PopupController.h"

namespace {

class AchievementShowerTest : public AchievementViewsTestScene {
protected:
    // The reference returned at creation is kept as a pointer, valid as long as the loaded scene
    // keeps the shower's node.
    void SetUp() override {
        LoadTestScene([this](Node& root) { shower = &AchievementShower::Create(root); });
    }
    // Gives the live banners in child order, which the tests read as top to bottom. A destroyed
    // node can still be among the children, so it is skipped. Call it again after a banner may
    // have gone, since the earlier pointers no longer hold.
    std::vector<AchievementNotification*> Banners() {
        std::vector<AchievementNotification*> banners;
        for (const auto& child : shower->GetNode().Children()) {
            auto* banner = child->GetBehaviour<AchievementNotification>();
            if (banner && !child->IsDestroyed()) banners.push_back(banner);
        }
        return banners;
    }
    // Larger values are lower on the screen.
    static float Y(AchievementNotification* banner) {
        return banner->GetNode().rect.anchoredPosition.y;
    }

    AchievementShower* shower = nullptr;
    // Where the top banner rests when no resting area has been set.
    static constexpr float kRest = AchievementNotification::kTopMargin;
};

TEST_F(AchievementShowerTest, TwoCompletionsInOneFrameShowStacked120ApartForSixSeconds) {
    Achievements().OnAchievementProgress(Achievement::WonEasyGame);
    Achievements().OnAchievementProgress(Achievement::SpeedRun);
    // Both wait in the queue until the tick, which makes them one batch of two: 2 x 2 + 2 = 6 s on
    // screen.
    EXPECT_EQ(shower->Queue().size(), 2u);
    Tick(kStep);
    ASSERT_EQ(Banners().size(), 2u);
    EXPECT_TRUE(shower->Queue().empty());
    auto banners = Banners();
    EXPECT_EQ(banners[0]->Description->graphic->text, "<b>Cadet:</b> Win a game on Easy.");
    EXPECT_EQ(banners[0]->Image->graphic->image, "Achievements/WonEasyGame");
    EXPECT_EQ(banners[1]->Image->graphic->image, "Achievements/SpeedRun");
    // They start 200 above their place and slide down in 0.2 s, the second 120 lower.
    EXPECT_LT(Y(banners[0]), kRest - 150);
    Tick(0.25f);
    EXPECT_FLOAT_EQ(Y(banners[0]), kRest);
    EXPECT_FLOAT_EQ(Y(banners[1]), kRest + 120);
    // Six seconds on screen, then back up; removed 6.5 s after they were made.
    Tick(6.0f - 0.25f);
    EXPECT_FLOAT_EQ(Y(banners[1]), kRest + 120);
    // About 6.42 s after the start the slide up is over but the 6.5 s are not, so both banners are
    // out of sight and still exist. The next 0.1 s passes the removal.
    Tick(0.42f);
    EXPECT_FLOAT_EQ(Y(banners[0]), kRest - 200);
    EXPECT_FLOAT_EQ(Y(banners[1]), kRest - 200);
    ASSERT_EQ(Banners().size(), 2u);
    Tick(0.1f);
    EXPECT_TRUE(Banners().empty());
}

// Two batches of one, started a second apart, each last 4.5 s in all. At 4.6 s the first is gone
// and the second is 3.6 s old; at 5.6 s the second has passed its end at 5.5 s.
TEST_F(AchievementShowerTest, ALaterCompletionStacksUnderTheBannersStillShownForFourSeconds) {
    Achievements().OnAchievementProgress(Achievement::WonEasyGame);
    Tick(1.0f);
    Achievements().OnAchievementProgress(Achievement::WonNormalGame);
    Tick(0.5f);
    auto banners = Banners();
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_FLOAT_EQ(Y(banners[1]), kRest + 120);
    // The first one goes after 2 x 1 + 2 + 0.5 s, the second 4.5 s after its own start.
    Tick(3.1f);
    EXPECT_EQ(Banners().size(), 1u);
    Tick(1.0f);
    EXPECT_TRUE(Banners().empty());
}

TEST_F(AchievementShowerTest, AnAreaForOneBannerShowsTheOthersOneAfterAnother) {
    // A resting area replaces the default place: the first banner rests at the area's top, here
    // 300. A second would start 120 lower, beyond the area's height of 110, so it has to wait.
    shower->SetRestingArea([] { return Rect{20, 300, 500, 110}; });
    Achievements().OnAchievementProgress(Achievement::WonEasyGame);
    Achievements().OnAchievementProgress(Achievement::SpeedRun);
    Tick(0.25f);
    ASSERT_EQ(Banners().size(), 1u);
    EXPECT_EQ(shower->WaitingCount(), 1u);
    EXPECT_FLOAT_EQ(Y(Banners()[0]), 300);
    EXPECT_FLOAT_EQ(Banners()[0]->GetNode().opacity, 1.0f) << "faded in where it rests";
    // The first stays its 6 s (a batch of two), then the second takes its place.
    Tick(6.5f);
    ASSERT_EQ(Banners().size(), 1u);
    EXPECT_EQ(Banners()[0]->Image->graphic->image, "Achievements/SpeedRun");
    Tick(0.25f);
    EXPECT_FLOAT_EQ(Y(Banners()[0]), 300);
    EXPECT_EQ(shower->WaitingCount(), 0u);
}

TEST_F(AchievementShowerTest, BannersFollowAnAreaThatMovesAndOneWithoutRoomGoes) {
    Rect area{20, 300, 500, 216};  // room for two
    // The area is captured by reference, so assigning to the variable is enough to move it, and
    // the banners follow during the next ticks.
    shower->SetRestingArea([&area] { return area; });
    Achievements().OnAchievementProgress(Achievement::WonEasyGame);
    Achievements().OnAchievementProgress(Achievement::SpeedRun);
    Tick(0.25f);
    ASSERT_EQ(Banners().size(), 2u);
    // The second place is 120 below the area's top: 300 + 120.
    EXPECT_FLOAT_EQ(Y(Banners()[1]), 420);
    // The area moves down and holds only one: the first moves with it, the second goes.
    area = {20, 600, 500, 110};
    Tick(0.25f);
    ASSERT_EQ(Banners().size(), 1u);
    EXPECT_FLOAT_EQ(Y(Banners()[0]), 600);
    EXPECT_EQ(Banners()[0]->Image->graphic->image, "Achievements/WonEasyGame");
    // Room again: a new one takes the freed place and stays its own time, which the end of
    // the banner that left early does not cut short.
    area = {20, 600, 500, 216};
    Tick(2.5f);
    Achievements().OnAchievementProgress(Achievement::WonNormalGame);  // at 3 s, for 4.5 s
    Tick(0.25f);
    ASSERT_EQ(Banners().size(), 2u);
    EXPECT_FLOAT_EQ(Y(Banners()[1]), 720);
    Tick(3.5f);  // past 6.5 s, the end of the first two
    ASSERT_EQ(Banners().size(), 1u);
    EXPECT_EQ(Banners()[0]->Image->graphic->image, "Achievements/WonNormalGame");
    // The late banner started at 3 s and ends at 7.5 s; this tick reaches 7.75 s.
    Tick(1.0f);
    EXPECT_TRUE(Banners().empty());
}

// While signed in, the completion is counted and reported but shows no banner. Signed out, a
// partial step and a repeated completion show none either, and the count and the number of reports
// stay at one.
TEST_F(AchievementShowerTest, NothingIsShownWhileSignedInOrForProgressThatDoesNotComplete) {
    fake.services.authenticated = true;
    Achievements().OnAchievementProgress(Achievement::WonEasyGame);
    fake.services.authenticated = false;
    Achievements().OnThreatDefeated();                               // 1 of 10
    Achievements().OnAchievementProgress(Achievement::WonEasyGame);  // already complete
    Tick(kStep);
    EXPECT_TRUE(Banners().empty());
    EXPECT_EQ(Count(Achievement::WonEasyGame), 1);
    EXPECT_EQ(fake.services.reportedProgress.size(), 1u);
}

TEST_F(AchievementShowerTest, AShowerThatLeavesTheSceneTakesItsBannersAndIsNoLongerCalled) {
    Achievements().OnAchievementProgress(Achievement::WonEasyGame);
    Tick(kStep);
    ASSERT_EQ(Banners().size(), 1u);
    // Deactivating the node must both remove the banners and end the listening. Otherwise a
    // completion would still reach a shower that is out of the scene.
    shower->GetNode().SetActive(false);
    EXPECT_FALSE(Achievements().HasListener(*shower));
    EXPECT_TRUE(Banners().empty());
    Achievements().OnAchievementProgress(Achievement::SpeedRun);
    // A completion made while the shower is away is not queued.
    EXPECT_TRUE(shower->Queue().empty());
    shower->GetNode().SetActive(true);
    EXPECT_TRUE(Achievements().HasListener(*shower));
}

}  // namespace

namespace {

// Uses the full game scene, where the banners have to share the screen with the game's panels and
// the result popup.
class AchievementShowerGameTest : public GameSceneHarness {};

// Whether two screen rectangles share any area.
bool Overlap(const Rect& a, const Rect& b) {
    // The comparisons are strict, so rectangles that only touch along an edge do not overlap.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST_F(AchievementShowerGameTest, BannersHideNeitherTheTopBarNorTheResultsHeadAndScore) {
    StartGame();
    Services::Of(engine()).Achievements().OnAchievementProgress(Achievement::Dealt7Damage);
    Tick(0.3f);
    Node* banner = Find(AchievementNotification::kNodeName);
    ASSERT_NE(banner, nullptr);
    for (const char* covered : {"TopBar", "PauseButton", "ShipPanel", "PlayerDice"}) {
        ASSERT_NE(Find(covered), nullptr) << covered;
        EXPECT_FALSE(Overlap(banner->WorldRect(), Find(covered)->WorldRect())) << covered;
    }
    // A single banner lasts 4.5 s, so the first one is gone before the victory and cannot disturb
    // the checks below.
    Tick(7.0f);

    // A victory completes several at once: they rest under the result, one after another
    // when there is room for fewer.
    Controller().OnGameEnded(true);
    // Every frame is checked, because a banner could cross the result while sliding or while the
    // popup is still growing. The ASSERT stops at the first overlap instead of repeating it for
    // each later frame.
    for (int frame = 0; frame < 60 * 20; ++frame) {
        Tick(kStep);
        std::vector<AchievementNotification*> banners;
        engine().Root()->GetBehavioursInChildren(banners);
        for (AchievementNotification* shown : banners) {
            if (shown->GetNode().IsDestroyed()) continue;
            const Rect rect = shown->GetNode().WorldRect();
            for (const char* covered :
                 {PopupGameResult::kTitleName, PopupGameResult::kScoreName,
                  PopupGameResult::kTotalName, PopupGameResult::kPlayAgainName}) {
                ASSERT_FALSE(Overlap(rect, Find(covered)->WorldRect()))
                    << covered << " at frame " << frame;
            }
        }
    }
}

TEST_F(AchievementShowerGameTest, ABannerShownWhenTheGameEndsMovesOffTheResult) {
    StartGame();
    Services::Of(engine()).Achievements().OnAchievementProgress(Achievement::Dealt7Damage);
    Tick(0.3f);
    ASSERT_NE(Find(AchievementNotification::kNodeName), nullptr);
    Controller().OnGameEnded(false);
    // Where the banner is in every frame the result shows, from its first.
    std::vector<Rect> shown;
    // The two seconds end well within the banner's 4.5 s, so it must be found in every frame that
    // shows the result.
    for (int frame = 0; frame < 60 * 2; ++frame) {
        Tick(kStep);
        if (!Find(PopupGameResult::kNodeName)) continue;
        Node* banner = Find(AchievementNotification::kNodeName);
        ASSERT_NE(banner, nullptr) << "it stays its time, frame " << frame;
        shown.push_back(banner->WorldRect());
    }
    // Without this, a result that never appeared would leave the loop below with nothing to
    // compare.
    ASSERT_FALSE(shown.empty());
    // The popup grows as it opens. Comparing the early frames with its final size also catches a
    // banner that the popup would have grown into.
    const Rect result = Find(PopupGameResult::kNodeName)->WorldRect();  // grown to its size
    for (size_t frame = 0; frame < shown.size(); ++frame) {
        EXPECT_FALSE(Overlap(shown[frame], result)) << "frame " << frame;
    }
}

TEST_F(AchievementShowerGameTest, TheGameSceneAnnouncesACompletionOverEverything) {
    StartGame();
    Services::Of(engine()).Achievements().OnAchievementProgress(Achievement::WonEasyGame);
    Tick(0.3f);
    Node* banner = Find(AchievementNotification::kNodeName);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->Parent()->Name(), AchievementShower::kNodeName);
    // The shower must be the root's last child, since later siblings are drawn over earlier ones.
    EXPECT_EQ(banner->Parent()->SiblingIndex() + 1, engine().Root()->Children().size());
}

}  // namespace
