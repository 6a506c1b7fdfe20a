#pragma once

#include <functional>
#include <memory>
#include <string>

#include "persistence/AchievementManager.h"
#include "persistence/AchievementTestSupport.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/Services.h"
#include "support/GameHarness.h"

// A scene of the test's making on a device whose game services the test signs in and out
// of, for the achievement views and the result popup.
class AchievementViewsTestScene : public GameHarness {
protected:
    static constexpr const char* kScene = "AchievementViewsTest";

    // Builds the scene: `build` adds the objects under test to the root.
    void LoadTestScene(std::function<void(Node& root)> build) {
        runtime = std::make_unique<GameRuntime>(fake.platform);
        engine().RegisterScene(kScene, [build](Engine&) {
            auto root = std::make_unique<Node>("AchievementViewsTestRoot");
            build(*root);
            return root;
        });
        LoadScene(kScene);
    }
    AchievementManager& Achievements() { return Services::Of(engine()).Achievements(); }
    int32_t Count(Achievement achievement) {
        return Achievements().GetAchievementStatus(achievement)->Repetitions();
    }

    AchievementTestDevice fake;
};
