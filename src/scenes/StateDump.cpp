/*
 * Collects the state of the running scene into one JSON object. Build writes the engine's values,
 * the settings and the best score, then passes the same object on to the popup, achievement,
 * scene, threat and action dumps, which add their own keys. Since they share one object, a later
 * step can replace a key that an earlier one wrote, so the order in Build matters for "score".
 */
#include "scenes/StateDump.h"

#include "game/ActionsDump.h"
#include "persistence/Achievement.h"
#include "persistence/AchievementManager.h"
#include "persistence/GameSettings.h"
#include "persistence/HighScoreManager.h"
#include "platform/Engine.h"
#include "scenes/GameScene.h"
#include "scenes/MenuScene.h"
#include "scenes/ShownDump.h"
#include "screens/AchievementNotification.h"
#include "screens/PopupGameResult.h"
#include "services/Services.h"
#include "threats/ThreatDump.h"
#include "ui/PopupController.h"
#include "ui/PopupYesNo.h"

namespace {
nlohmann::json DumpSettings(const GameSettings& settings) {
    nlohmann::json out = nlohmann::json::object();
    // The cast below needs the settings to be numbered from 0 without gaps up to kSettingCount.
    for (int i = 0; i < GameSettings::kSettingCount; ++i) {
        auto setting = static_cast<GameSettings::Setting>(i);
        // Language is read as text, the other settings as whole numbers. It is null while it has
        // no value, which keeps an unset language apart from a chosen one.
        if (setting == GameSettings::Setting::Language) {
            out[GameSettings::KeyOf(setting)] =
                settings.HasValue(setting) ? nlohmann::json(settings.GetValueString(setting))
                                           : nlohmann::json(nullptr);
        } else {
            out[GameSettings::KeyOf(setting)] = settings.GetValueInt(setting);
        }
    }
    return out;
}

// The template names of the open popups, oldest first: the top one is last.
nlohmann::json DumpPopups(Engine& engine) {
    nlohmann::json out = nlohmann::json::array();
    if (PopupController* popups = Services::Of(engine).popupController) {
        for (const std::string& name : popups->OpenPopupNames()) out.push_back(name);
    }
    return out;
}
// Unlike the reader in ShownDump, this does not test visibility, so the text of a hidden node is
// reported as well.
nlohmann::json TextOf(Node* node) {
    if (!node || !node->graphic) return nullptr;
    return node->graphic->text;
}

// The result popup's texts and score, and the open question's key: the topmost of each.
void DumpPopupContents(Engine& engine, nlohmann::json& out) {
    // Set first so that both keys exist, as null, even with no popup controller or no open popup
    // of that kind.
    out["question"] = nullptr;
    out["resultPopup"] = nullptr;
    PopupController* popups = Services::Of(engine).popupController;
    if (!popups) return;
    // Each match overwrites the one before, so with two questions open the later one in the list
    // is kept. Popups of other kinds match neither cast and add nothing.
    for (Behaviour* popup : popups->OpenPopups()) {
        if (auto* question = dynamic_cast<PopupYesNo*>(popup)) {
            Node& node = question->GetNode();
            out["question"] = {
                {"key", question->TextKey().empty() ? nlohmann::json(nullptr)
                                                    : nlohmann::json(question->TextKey())},
                {"text", TextOf(node.FindIncludingInactive(PopupYesNo::kTitleName))}};
        }
        if (auto* result = dynamic_cast<PopupGameResult*>(popup)) {
            Node& node = result->GetNode();
            // The popup's texts are looked up by node name, inactive nodes included; a lookup that
            // finds no node gives null through TextOf.
            auto text = [&node](const char* name) {
                return TextOf(node.FindIncludingInactive(name));
            };
            out["resultPopup"] = {{"title", text(PopupGameResult::kTitleName)},
                                  {"reason", text(PopupGameResult::kReasonName)},
                                  {"description", text(PopupGameResult::kDescriptionName)},
                                  {"score", text(PopupGameResult::kScoreName)},
                                  {"total", text(PopupGameResult::kTotalName)},
                                  {"highscore", text(PopupGameResult::kHighscoreName)},
                                  {"newBest", result->NewBest()}};
            out["score"] = result->Score();
        }
    }
}

// Each achievement's count against its target, and the banners on screen now.
void DumpAchievements(Engine& engine, nlohmann::json& out) {
    Services& services = Services::Of(engine);
    nlohmann::json achievements = nlohmann::json::object();
    AchievementManager& manager = services.Achievements();
    for (int32_t i = 0; i < kAchievementCount; ++i) {
        auto achievement = static_cast<Achievement>(i);
        // A missing status or configuration falls back to a progress of 0 and a target of 1, so
        // both keys are filled either way.
        const AchievementStatus* status = manager.GetAchievementStatus(achievement);
        const AchievementConfig* config = manager.GetAchievementConfig(achievement);
        achievements[AchievementName(achievement)] = {
            {"progress", status ? status->Repetitions() : 0},
            {"target", config ? config->TargetRepetitions : 1},
            {"complete", manager.IsComplete(achievement)}};
    }
    out["achievements"] = achievements;
    nlohmann::json notifications = nlohmann::json::array();
    std::vector<AchievementNotification*> banners;
    if (Node* root = engine.Root()) root->GetBehavioursInChildren(banners);
    for (AchievementNotification* banner : banners) {
        // Only activity is tested here, not opacity: a banner that is faded but still active is
        // listed.
        if (!banner->GetNode().ActiveInHierarchy()) continue;
        notifications.push_back(TextOf(banner->Description));
    }
    out["notifications"] = notifications;
}
}  // namespace

nlohmann::json StateDump::Build(Engine& engine) {
    nlohmann::json out;
    out["scene"] = engine.SceneName();
    out["time"] = engine.FrameTime();
    out["frame"] = engine.FrameCount();
    out["settings"] = DumpSettings(Services::Of(engine).settings);
    out["popups"] = DumpPopups(engine);
    out["bestScore"] = Services::Of(engine).HighScores().Highscore();
    // Has to come before DumpPopupContents, which replaces this null with the score of an open
    // result popup; the other way round that score would be lost.
    out["score"] = nullptr;
    DumpPopupContents(engine, out);
    DumpAchievements(engine, out);
    GameScene::DumpState(engine, out);
    // What the game's views show, read from them, beside the state above.
    if (nlohmann::json shown = ShownDump::Build(engine); !shown.is_null()) out["shown"] = shown;
    MenuScene::DumpState(engine, out);
    ThreatDump::AddTo(engine, out);
    ActionsDump::AddTo(engine, out);
    return out;
}
