// The start of a new game: the first two threats come in at their times, the roll button
// after them, and a roll asked for before it appeared is kept, not lost.
#include <gtest/gtest.h>

#include "game/GameSceneHarness.h"
#include "platform/InputEvent.h"

namespace {

using Phase = GameController::PhaseState;

class GameStartTest : public GameSceneHarness {
protected:
    // Loads a new game and steps it frame by frame until `done` holds; answers the game time
    // of that frame (from the scene start), or a negative time after `limit` seconds.
    float TimeUntil(const std::function<bool()>& done, float limit = 10.0f) {
        for (float t = 0; t < limit; t += kStep) {
            if (done()) return t;
            Tick(kStep);
        }
        return -1;
    }
    void LoadGame() {
        settings().SetDifficulty(GameSettings::Difficulty::Easy);
        LoadScene(SceneNames::kGamePhone);
    }
    bool ButtonUp() {
        Node* button = Find(GameController::kInteractButtonName);
        return button && button->ActiveInHierarchy() && button->button->interactable;
    }
};

TEST_F(GameStartTest, TheThreatsComeInAtTheirTimesAndTheRollButtonAfterThem) {
    LoadGame();
    // Each placement starts 1.3 s and 1.5 s after the start and waits 0.4 s; the button
    // comes when the last one has had its 1.5 s on the board, and is tappable as it appears.
    const float first = TimeUntil([this] { return Threats().BoardSize() >= 1; });
    const float second = TimeUntil([this] { return Threats().BoardSize() >= 2; }) + first;
    const float button = TimeUntil([this] { return ButtonUp(); }) + second;
    EXPECT_NEAR(first, 1.7f, 2 * kStep);
    EXPECT_NEAR(second, 1.9f, 2 * kStep);
    EXPECT_NEAR(button, 3.4f, 3 * kStep);
    EXPECT_EQ(Controller().Phase(), Phase::PlayerRoll);
}

TEST_F(GameStartTest, ARollAskedForBeforeTheButtonIsKeptAndStartsWhenItAppears) {
    for (bool byKey : {false, true}) {
        LoadGame();
        Tick(1.0f);
        ASSERT_FALSE(ButtonUp());
        if (byKey) {
            InputEvent key{InputEvent::Kind::Shortcut, {}};
            key.shortcut = InputEvent::Shortcut::Interact;
            engine().QueueInput(key);
            Tick(kStep);
        } else {
            ASSERT_TRUE(CanTap(GameController::kEarlyRollName));
            Tap(GameController::kEarlyRollName);
        }
        EXPECT_TRUE(Controller().IsRollQueued());
        EXPECT_NE(Find(GameController::kEarlyRollTextName), nullptr) << "the tap is seen";
        EXPECT_EQ(Controller().Phase(), Phase::PlayerRoll);
        ASSERT_GE(TimeUntil([this] { return Controller().Phase() != Phase::PlayerRoll; }), 0);
        EXPECT_EQ(Find(GameController::kEarlyRollName), nullptr);
        EXPECT_FALSE(Controller().IsRollQueued());
        EXPECT_EQ(Threats().BoardSize(), 2) << "the roll waits for the threats";
    }
}

}  // namespace
