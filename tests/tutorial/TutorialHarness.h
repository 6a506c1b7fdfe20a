#pragma once

#include <string>

#include "game/GameSceneHarness.h"
#include "persistence/GameSettings.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialStep.h"
#include "tutorial/TutorialStepTapAnywhere.h"
#include "tutorial/TutorialStepTapButton.h"

// A tutorial game on the phone scene, and a player who does exactly what each step asks.
class TutorialHarness : public GameSceneHarness {
protected:
    void StartTutorial(bool debug = false, const char* scene = SceneNames::kGamePhone) {
        settings().SetDifficulty(GameSettings::Difficulty::Tutorial);
        settings().SetValue(GameSettings::Setting::DebugTutorial, debug);
        LoadScene(scene);
        engine().Tick(kStep);
    }
    TutorialManager& Tutorial() {
        return *engine().Root()->GetBehaviourInChildren<TutorialManager>();
    }
    int Step() { return Tutorial().CurrentStepNumber(); }

    // Does what the current step waits for: a tap anywhere, a tap on its button once that
    // button takes taps, or a frame of time.
    void PlayCurrentStep() {
        const TutorialStep* step = Tutorial().CurrentStep();
        ASSERT_NE(step, nullptr);
        if (!step->HighlightName().empty()) {
            // Every object the script names comes on screen (a fast reader may reach the roll
            // button's step before the button is up), and the frame goes over it then.
            const std::string name = step->HighlightName();
            ASSERT_TRUE(RunUntil([&] { return Find(name) != nullptr; }, 10.0f))
                << "step " << Step() << ": no object named " << name;
            engine().Tick(kStep);
            ASSERT_NE(Find(TutorialManager::kHighlightName), nullptr) << "step " << Step();
        }
        if (dynamic_cast<const TutorialStepTapAnywhere*>(step)) {
            Tap(TutorialManager::kTapAnywhereName);
        } else if (dynamic_cast<const TutorialStepTapButton*>(step)) {
            const std::string target = step->HighlightName();
            ASSERT_TRUE(RunUntil([&] { return CanTap(target); }, 10.0f))
                << "step " << Step() << ": " << target << " never takes a tap";
            Tap(target);
        } else {
            engine().Tick(kStep);
        }
    }
    // Plays the steps until step `number` is current.
    void PlayUntilStep(int number) {
        for (int guard = 0; Step() != number && guard < 20000; ++guard) {
            ASSERT_NE(Step(), 0) << "the tutorial ended before step " << number;
            ASSERT_NO_FATAL_FAILURE(PlayCurrentStep());
        }
        ASSERT_EQ(Step(), number);
    }
};
