#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Math.h"

class Node;
class Services;

// The hidden debug panel of the menu scene: inspects and resets progress, settings, the frame
// rate and the tip jar on a device, and shows a growing log of what the services report.
class DebugMenu : public Behaviour {
public:
    static constexpr const char* kTitleName = "DebugTitle";
    static constexpr const char* kInfoName = "DebugInfo";
    static constexpr const char* kFpsInfoName = "DebugFpsInfo";
    // The command buttons.
    static constexpr const char* kButtonPostHighScore = "DebugButtonPostHighScore";
    static constexpr const char* kButtonClearSettings = "DebugButtonClearSettings";
    static constexpr const char* kButtonClearAchievements = "DebugButtonClearAchievements";
    static constexpr const char* kButtonSyncAchievements = "DebugButtonSyncAchievements";
    static constexpr const char* kButtonLoadAchievements = "DebugButtonLoadAchievements";
    static constexpr const char* kButtonAllAchievements = "DebugButtonAllAchievements";
    static constexpr const char* kButtonClearHighscore = "DebugButtonClearHighscore";
    static constexpr const char* kButtonSyncHighscore = "DebugButtonSyncHighscore";
    static constexpr const char* kButtonUnlimitedFPS = "DebugButtonUnlimitedFPS";
    static constexpr const char* kButton30FPS = "DebugButton30FPS";
    static constexpr const char* kButtonScreenFPS = "DebugButtonScreenFPS";
    static constexpr const char* kButtonVSync = "DebugButtonVSync";
    static constexpr const char* kButtonFPSCounter = "DebugButtonFPSCounter";
    static constexpr const char* kButtonInitIAPs = "DebugButtonInitIAPs";
    static constexpr const char* kButtonAttemptIAP = "DebugButtonAttemptIAP";
    static constexpr const char* kButtonToggleIAPs = "DebugButtonToggleIAPs";
    static constexpr const char* kButtonLongTutorial = "DebugButtonLongTutorial";
    static constexpr const char* kButtonAddIAP = "DebugButtonAddIAP";
    static constexpr const char* kButtonRequestReview = "DebugButtonRequestReview";
    static constexpr const char* kButtonHideDebug = "DebugButtonHideDebug";
    // The log keeps only its end on screen.
    static constexpr int kShownLogLines = 16;

    // Where the panel's log lives (the menu keeps it, so the services' lines written before
    // the panel was opened are there too).
    struct Log {
        // Appends `text` as it stands.
        std::function<void(const std::string& text)> append;
        std::function<std::string()> read;
        // A progress callback for the services: appends each line; safe to keep after the
        // menu is gone.
        std::function<void(const std::string& line)> sink;
    };

    // Builds the panel's content (title, commands, texts) inside `panel`, `size` in layout
    // units, leaving `bottomSpace` free at the bottom for the panel's back button.
    static DebugMenu& Build(Node& panel, Vec2 size, float bottomSpace, Log log);

    explicit DebugMenu(Log log) : _log(std::move(log)) {}

    void Start() override;
    void OnEnable() override;
    void Update(float dt) override;

    // --- The commands ---------------------------------------------------------------------
    void PostHighScore();
    void ClearSettings();
    void ClearAchievements();
    void SyncAchievements();
    void LoadAchievements();
    void ClearHighscore();
    void SyncHighscore();
    void AllAchievements();
    void SetUnlimitedFPS();
    void Set30FPS();
    void SetScreenFPS();
    void ToggleVSync();
    void ToggleFPSCounter();
    void InitIAPs();
    void AttemptIAP();
    void ToggleIAPs();
    void ToggleLongTutorial();
    void HideDebug();
    void AddIAP();
    void RequestReview();
    // Appends `text` and a line break to the log.
    void AddToDebugText(const std::string& text);
    void UpdateButtonTexts();

    // What the panel shows, for tests.
    std::string DebugText() const { return _log.read ? _log.read() : std::string(); }

private:
    void Append(const std::string& text);
    void ShowLog();
    void SetTargetFrameRate(int fps);
    Services& Shared() const;

    Log _log;
    Node* _iapsEnabledText = nullptr;
    Node* _shortTutorialText = nullptr;
    Node* _fpsCounterText = nullptr;
    Node* _vsyncText = nullptr;
    Node* _debugInfo = nullptr;
    Node* _fpsInfo = nullptr;
    size_t _shownLogSize = static_cast<size_t>(-1);
    // A leaderboard answer that comes after the panel is gone is dropped.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
