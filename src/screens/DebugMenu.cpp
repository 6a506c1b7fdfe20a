/*
 * Lays out a grid of debug commands above a log box and runs the tapped command on the game's
 * services. Build creates the nodes, binds each button to a member function and keeps the labels
 * that change. The commands fetch the services or the platform at the moment they run, and those
 * that alter a value shown on a label call UpdateButtonTexts afterwards. Messages take a round
 * trip: they go out through the log's append or sink, and ShowLog, run on every update, reads the
 * log back and shows its last lines.
 */
#include "screens/DebugMenu.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "persistence/AchievementManager.h"
#include "persistence/GameSettings.h"
#include "persistence/HighScoreManager.h"
#include "platform/Engine.h"
#include "platform/IGameServices.h"
#include "platform/Node.h"
#include "platform/ScreenMetrics.h"
#include "platform/SeededRandom.h"
#include "services/IAPManager.h"
#include "services/Services.h"
#include "services/SocialUtils.h"
#include "ui/Palette.h"
#include "ui/PopupWidgets.h"

using Setting = GameSettings::Setting;

namespace {
constexpr float kMargin = 24;
constexpr float kGridTop = 80;
constexpr int kColumns = 3;
constexpr float kGap = 8;
constexpr float kCellHeight = 56;
constexpr float kLabelSize = 16;
constexpr float kLogSize = 14;
constexpr float kMaxScore = 50;

const char* OnOff(bool on) {
    return on ? "ON" : "OFF";
}

// The button's label: its text is set by the command's refresh or the key's translation.
Node& AddCommand(Node& grid, const char* name, const char* tid, std::function<void()> onTap,
                 Vec2 position, Vec2 size) {
    Node& button = PopupWidgets::AddButton(grid, name, tid, std::move(onTap),
                                           PopupWidgets::ButtonStyle::Secondary, size);
    PopupWidgets::Place(button, {0, 0}, {0, 0}, position, size);
    if (Node* label = PopupWidgets::LabelOf(button)) label->graphic->fontSize = kLabelSize;
    return button;
}

// A text that is a live readout, not a translation.
Node& AddReadout(Node& parent, const char* name, Vec2 position, Vec2 size, float fontSize) {
    Node& text = PopupWidgets::AddText(parent, name, "", fontSize, false);
    PopupWidgets::Place(text, {0, 0}, {0, 0}, position, size);
    text.graphic->color = Palette::kTextSecondary;
    return text;
}
}  // namespace

DebugMenu& DebugMenu::Build(Node& panel, Vec2 size, float bottomSpace, Log log) {
    Node& title = PopupWidgets::AddLocalizedText(panel, kTitleName, "tid.debug.title",
                                                 PopupWidgets::kHeadingSize, true);
    PopupWidgets::Place(title, {0.5f, 0}, {0.5f, 0}, {0, kMargin}, {size.x - 2 * kMargin, 44});

    Node& grid = panel.CreateChild("DebugCommands");
    PopupWidgets::Place(grid, {0, 0}, {0, 0}, {kMargin, kGridTop}, {size.x - 2 * kMargin, 0});
    const float cellWidth = (size.x - 2 * kMargin - (kColumns - 1) * kGap) / kColumns;
    const Vec2 cell{cellWidth, kCellHeight};
    int index = 0;
    // Hands out cells from left to right, then down. With cells 208 wide, index 4 is column 1 of
    // row 1, at (216, 64). index ends as the number of cells used, which the row count below
    // relies on.
    auto next = [&index, cellWidth] {
        const int column = index % kColumns;
        const int row = index / kColumns;
        ++index;
        return Vec2{static_cast<float>(column) * (cellWidth + kGap),
                    static_cast<float>(row) * (kCellHeight + kGap)};
    };

    // Created before the buttons, whose callbacks hold this pointer.
    DebugMenu* m = &panel.AddBehaviour<DebugMenu>(std::move(log));
    // One entry per cell, in grid order. A null run marks the readout, which has no tap and no
    // text id.
    struct Command {
        const char* name;
        const char* tid;  // empty: the label is one of the refreshed texts
        void (DebugMenu::*run)();
    };
    const Command commands[] = {
        {kButtonPostHighScore, "tid.debug.post_highscore", &DebugMenu::PostHighScore},
        {kButtonSyncHighscore, "tid.debug.sync_highscore", &DebugMenu::SyncHighscore},
        {kButtonClearHighscore, "tid.debug.clear_highscore", &DebugMenu::ClearHighscore},
        {kButtonSyncAchievements, "tid.debug.sync_achievements", &DebugMenu::SyncAchievements},
        {kButtonLoadAchievements, "tid.debug.load_achievements", &DebugMenu::LoadAchievements},
        {kButtonClearAchievements, "tid.debug.clear_achievements", &DebugMenu::ClearAchievements},
        {kButtonAllAchievements, "tid.debug.all_achievements", &DebugMenu::AllAchievements},
        {kButtonClearSettings, "tid.debug.clear_settings", &DebugMenu::ClearSettings},
        {kButtonLongTutorial, "", &DebugMenu::ToggleLongTutorial},
        {kButtonUnlimitedFPS, "tid.debug.fps_unlimited", &DebugMenu::SetUnlimitedFPS},
        {kButton30FPS, "tid.debug.fps_30", &DebugMenu::Set30FPS},
        {kButtonScreenFPS, "tid.debug.fps_screen", &DebugMenu::SetScreenFPS},
        {kButtonVSync, "", &DebugMenu::ToggleVSync},
        {kButtonFPSCounter, "", &DebugMenu::ToggleFPSCounter},
        {kFpsInfoName, nullptr, nullptr},
        {kButtonInitIAPs, "tid.debug.init_iaps", &DebugMenu::InitIAPs},
        {kButtonAttemptIAP, "tid.debug.attempt_iap", &DebugMenu::AttemptIAP},
        {kButtonToggleIAPs, "", &DebugMenu::ToggleIAPs},
        {kButtonAddIAP, "tid.debug.add_iap", &DebugMenu::AddIAP},
        {kButtonRequestReview, "tid.debug.request_review", &DebugMenu::RequestReview},
        {kButtonHideDebug, "tid.debug.hide", &DebugMenu::HideDebug},
    };
    for (const Command& c : commands) {
        const Vec2 position = next();
        // The readout has already drawn its position, so it keeps its place in the table: index
        // 14, the last cell of row 4, beside the vsync and counter buttons. Leaving the loop body
        // here keeps its null tid and run away from the button code.
        if (!c.run) {
            m->_fpsInfo = &AddReadout(grid, c.name, position, cell, kLabelSize);
            m->_fpsInfo->graphic->align = TextAlign::Center;
            continue;
        }
        // Copied out of the table, because the table is local to Build while the callback is used
        // long after it returns.
        auto run = c.run;
        Node& button = AddCommand(
            grid, c.name, c.tid, [m, run] { (m->*run)(); }, position, cell);
        Node* label = PopupWidgets::LabelOf(button);
        if (c.run == &DebugMenu::ToggleLongTutorial) m->_shortTutorialText = label;
        if (c.run == &DebugMenu::ToggleVSync) m->_vsyncText = label;
        if (c.run == &DebugMenu::ToggleFPSCounter) m->_fpsCounterText = label;
        if (c.run == &DebugMenu::ToggleIAPs && label) {
            // "ON"/"OFF" alone says little: the button carries its caption above it.
            PopupWidgets::Place(*label, {0.5f, 1}, {0.5f, 1}, {0, -4}, {cellWidth - 12, 26});
            Node& caption = PopupWidgets::AddLocalizedText(button, "DebugIAPsCaption",
                                                           "tid.debug.iaps", 13, false);
            // In a cell 56 high the caption takes 4 to 24 and the label, moved to the bottom, 26
            // to 52.
            PopupWidgets::Place(caption, {0.5f, 0}, {0.5f, 0}, {0, 4}, {cellWidth - 12, 20});
            caption.graphic->color = Palette::kTextSecondary;
            m->_iapsEnabledText = label;
        }
    }

    // Rounds up, so a part-filled last row counts: 21 cells give 23 / 3 = 7 rows and 22 would give
    // 8. With 7 rows the log starts at 80 + 7 * 64 + 8 = 536.
    const int rows = (index + kColumns - 1) / kColumns;
    const float logTop = kGridTop + static_cast<float>(rows) * (kCellHeight + kGap) + kGap;
    // bottomSpace is left free below the box. A height of 900 with 100 reserved gives 900 - 100 -
    // 536 - 8 = 256; on a low panel the box is still 40 high.
    const float logHeight = std::max(40.0f, size.y - bottomSpace - logTop - kGap);
    Node& logBox = panel.CreateChild("DebugInfoBox");
    PopupWidgets::Place(logBox, {0, 0}, {0, 0}, {kMargin, logTop},
                        {size.x - 2 * kMargin, logHeight});
    logBox.graphic = Graphic::Panel(Palette::kBackground, 8, Palette::kPanelBorder, 1);
    Node& info = AddReadout(logBox, kInfoName, {0, 0}, {0, 0}, kLogSize);
    PopupWidgets::Stretch(info, 8);
    info.graphic->align = TextAlign::Left;
    info.graphic->verticalAlign = VerticalAlign::Top;
    m->_debugInfo = &info;
    return *m;
}

// --- Showing ----------------------------------------------------------------------------------

Services& DebugMenu::Shared() const {
    return Services::Of(GetEngine());
}

void DebugMenu::Start() {
    Engine& engine = GetEngine();
    const ScreenMetrics& screen = engine.GetPlatform().screen;
    IGameServices& gameServices = engine.GetPlatform().gameServices;
    Append(fmt::format("{}({})\n", gameServices.LocalUserId(), gameServices.IsAuthenticated()));
    // The screen's width in layout units: the canvas fits the reference size in the screen.
    const Vec2 reference = engine.ReferenceSize();
    // The smaller ratio is the one at which the whole reference area fits. A reference of 1000 x
    // 2000 on a screen of 1200 x 2000 gives ratios 1.2 and 1, so the scale is 1 and the width
    // 1200.
    const float scale = std::min(static_cast<float>(screen.widthPixels) / reference.x,
                                 static_cast<float>(screen.heightPixels) / reference.y);
    const float width = scale > 0 ? static_cast<float>(screen.widthPixels) / scale : 0.0f;
    Append(
        fmt::format("width = {}, dpi = {}, canvas = {}\n", width, screen.dotsPerInch, reference.x));
    UpdateButtonTexts();
}

void DebugMenu::OnEnable() {
    UpdateButtonTexts();
    ShowLog();
}

void DebugMenu::Update(float) {
    ShowLog();
}

void DebugMenu::ShowLog() {
    if (!_debugInfo || !_log.read) return;
    const std::string text = _log.read();
    // The size alone tells whether there is new text, which holds for a log that only grows. It
    // spares the line search and the text change on frames without output.
    if (text.size() == _shownLogSize) return;
    _shownLogSize = text.size();
    // Only the end of a long log fits: the last kShownLogLines lines.
    size_t start = text.size();
    // Walks back from one line break to the one before. With kShownLogLines at 2 and the text
    // "a\nb\nc\n", the final break is not counted, the break before c makes 1 and the one before b
    // makes 2, so "b\nc\n" is shown.
    int lines = 0;
    while (start > 0) {
        const size_t at = text.rfind('\n', start - 1);
        if (at == std::string::npos) {
            // No break is left, so the text has no more lines than the limit and is shown whole.
            start = 0;
            break;
        }
        // A line break that ends the text does not start a line of its own.
        if (at + 1 < text.size() && ++lines >= kShownLogLines) {
            start = at + 1;
            break;
        }
        start = at;
    }
    _debugInfo->graphic->text = text.substr(start);
}

// Adds the text as it is, without a line break, so a caller can build one line in several calls.
// The box changes at the next ShowLog, not here.
void DebugMenu::Append(const std::string& text) {
    if (_log.append) _log.append(text);
}

void DebugMenu::AddToDebugText(const std::string& text) {
    Append(text + "\n");
}

void DebugMenu::UpdateButtonTexts() {
    // With no engine or no game context the labels stay as they are until the next call.
    Engine* engine = GetNode().GetEngine();
    if (!engine || !engine->GameContext()) return;
    const GameSettings& settings = Shared().settings;
    const ScreenMetrics& screen = GetEngine().GetPlatform().screen;
    auto set = [](Node* node, const std::string& text) {
        if (node && node->graphic) node->graphic->text = text;
    };
    set(_iapsEnabledText, OnOff(settings.GetValueBool(Setting::IAPsEnabled)));
    set(_shortTutorialText,
        std::string("Debug tutorial ") + OnOff(settings.GetValueBool(Setting::DebugTutorial)));
    set(_fpsCounterText,
        std::string("counter\n") + OnOff(settings.GetValueBool(Setting::FPSCounter)));
    set(_vsyncText, fmt::format("vsync\n{}", screen.VSyncCount()));
    set(_fpsInfo, fmt::format("{}tg\n{}sc", screen.TargetFrameRate(), screen.refreshRate));
}

// --- Commands ---------------------------------------------------------------------------------

void DebugMenu::PostHighScore() {
    Engine& engine = GetEngine();
    // The clock generator: a debug post must not move the game's seeded sequence.
    const float drawn = engine.GetPlatform().clockRandom.Range(0.0f, kMaxScore);
    const auto score = static_cast<int64_t>(std::trunc(drawn));
    // The line is left open and the outcome is appended to it later, giving for instance "Post
    // hight score (37): Success!".
    Append(fmt::format("Post hight score ({}): ", score));
    IGameServices& gameServices = engine.GetPlatform().gameServices;
    if (!gameServices.IsAuthenticated()) {
        Append("ERROR not auth\n");
        return;
    }
    // The answer may arrive after the menu is gone. The callback holds this weak pointer by value
    // and tests it before using any member; a test through a member would itself touch the
    // destroyed menu.
    std::weak_ptr<bool> alive = _alive;
    gameServices.ReportScore(score, SocialUtils::LeaderboardId(Shared().GameConfig().GameConfig()),
                             [this, alive](bool success) {
                                 if (alive.expired()) return;
                                 Append(success ? "Success!\n" : "Error unk\n");
                             });
}

void DebugMenu::ClearSettings() {
    Shared().settings.ClearSettings();
    UpdateButtonTexts();
}

void DebugMenu::ClearAchievements() {
    Shared().Achievements().Clear();
}

void DebugMenu::SyncAchievements() {
    // The sink is handed to the manager for its messages; this method appends none itself.
    Shared().Achievements().SyncAchievements(_log.sink);
}

void DebugMenu::LoadAchievements() {
    Shared().Achievements().DeserializeProgressDebug(_log.sink);
}

void DebugMenu::ClearHighscore() {
    Shared().HighScores().Clear();
}

void DebugMenu::SyncHighscore() {
    Shared().HighScores().SyncHighScores(_log.sink);
}

void DebugMenu::AllAchievements() {
    Shared().Achievements().All();
}

void DebugMenu::SetTargetFrameRate(int fps) {
    // Set first, because UpdateButtonTexts reads the rate back from the screen for the readout.
    GetEngine().GetPlatform().screen.SetTargetFrameRate(fps);
    UpdateButtonTexts();
}

void DebugMenu::SetUnlimitedFPS() {
    SetTargetFrameRate(-1);
}

void DebugMenu::Set30FPS() {
    SetTargetFrameRate(30);
}

void DebugMenu::SetScreenFPS() {
    SetTargetFrameRate(GetEngine().GetPlatform().screen.refreshRate);
}

void DebugMenu::ToggleVSync() {
    ScreenMetrics& screen = GetEngine().GetPlatform().screen;
    // Any positive count, such as 2, goes to 0; zero or less goes to 1.
    screen.SetVSyncCount(screen.VSyncCount() <= 0 ? 1 : 0);
    UpdateButtonTexts();
}

void DebugMenu::ToggleFPSCounter() {
    // The scene's counter follows the setting from its next frame.
    Shared().settings.ToggleValue(Setting::FPSCounter);
    UpdateButtonTexts();
}

void DebugMenu::InitIAPs() {
    Shared().IAP().Initialize(_log.sink);
}

void DebugMenu::AttemptIAP() {
    Shared().IAP().PurchaseTipJar();
}

void DebugMenu::ToggleIAPs() {
    Shared().settings.ToggleValue(Setting::IAPsEnabled);
    UpdateButtonTexts();
}

void DebugMenu::ToggleLongTutorial() {
    // The setting flipped is DebugTutorial, and the label reads "Debug tutorial ON" or "Debug
    // tutorial OFF".
    Shared().settings.ToggleValue(Setting::DebugTutorial);
    UpdateButtonTexts();
}

void DebugMenu::HideDebug() {
    // Only stores the setting; this method does not close the panel itself.
    Shared().settings.SetValue(Setting::Debug, false);
}

void DebugMenu::AddIAP() {
    GameSettings& settings = Shared().settings;
    // Raises the stored donation count by one, from 0 to 1 for instance, without going through a
    // purchase.
    settings.SetValue(Setting::Donations, settings.GetValueInt(Setting::Donations) + 1);
}

void DebugMenu::RequestReview() {}
