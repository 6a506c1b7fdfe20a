#include "screens/OptionsMenu.h"

#include "persistence/GameSettings.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/ScreenMetrics.h"
#include "services/Services.h"
#include "ui/PopupTemplates.h"
#include "ui/PopupWidgets.h"

OptionsMenu& OptionsMenu::Build(Node& panel, Vec2 size, Actions actions) {
    auto& menu = panel.AddBehaviour<OptionsMenu>(std::move(actions));
    Node& close = PopupWidgets::AddButton(panel, kButtonCloseName, "tid.back",
                                          [&menu] {
                                              if (menu._actions.close) menu._actions.close();
                                          },
                                          PopupWidgets::ButtonStyle::Secondary,
                                          {size.x * 0.6f, PopupWidgets::kSecondaryButtonHeight});
    PopupWidgets::Place(close, {0.5f, 0.0f}, {0.5f, 0.0f}, {0, 24},
                        {size.x * 0.6f, PopupWidgets::kSecondaryButtonHeight});
    return menu;
}

void OptionsMenu::RegisterPopups(PopupTemplates&) {}

void OptionsMenu::ApplyFPSSettings(Engine& engine) {
    ScreenMetrics& screen = engine.GetPlatform().screen;
    if (Services::Of(engine).settings.GetValueBool(GameSettings::Setting::CapFPS)) {
        screen.SetTargetFrameRate(30);
        screen.SetVSyncCount(0);
    } else {
        screen.SetTargetFrameRate(screen.refreshRate);
        screen.SetVSyncCount(1);
    }
}
