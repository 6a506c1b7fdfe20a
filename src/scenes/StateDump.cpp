#include "scenes/StateDump.h"

#include "game/ActionsDump.h"
#include "persistence/GameSettings.h"
#include "platform/Engine.h"
#include "scenes/GameScene.h"
#include "scenes/MenuScene.h"
#include "services/Services.h"
#include "threats/ThreatDump.h"
#include "ui/PopupController.h"

namespace {
nlohmann::json DumpSettings(const GameSettings& settings) {
    nlohmann::json out = nlohmann::json::object();
    for (int i = 0; i < GameSettings::kSettingCount; ++i) {
        auto setting = static_cast<GameSettings::Setting>(i);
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
}  // namespace

nlohmann::json StateDump::Build(Engine& engine) {
    nlohmann::json out;
    out["scene"] = engine.SceneName();
    out["time"] = engine.FrameTime();
    out["frame"] = engine.FrameCount();
    out["settings"] = DumpSettings(Services::Of(engine).settings);
    out["popups"] = DumpPopups(engine);
    GameScene::DumpState(engine, out);
    MenuScene::DumpState(engine, out);
    ThreatDump::AddTo(engine, out);
    ActionsDump::AddTo(engine, out);
    return out;
}
