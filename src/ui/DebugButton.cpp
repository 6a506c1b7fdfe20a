/*
 * Lays an invisible button over a host node and counts the taps on it. Create builds the node, its
 * label and the behaviour, then routes taps to OnTap. After enough taps OnTap stores the setting,
 * and Refresh shows or hides the label by it.
 */
#include "ui/DebugButton.h"

#include "persistence/GameSettings.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/Services.h"
#include "ui/Palette.h"
#include "ui/PopupWidgets.h"

using Setting = GameSettings::Setting;

namespace {
constexpr float kLabelSize = 14;
}

DebugButton& DebugButton::Create(Node& host, std::function<void()> onRevealed) {
    Node& node = host.CreateChild(kNodeName);
    PopupWidgets::Stretch(node);
    // Invisible, but it takes the taps that land on the host.
    node.graphic = Graphic::Panel({0, 0, 0, 0});
    node.button = Button{};
    Node& label =
        PopupWidgets::AddLocalizedText(node, kLabelName, "tid.debug.title", kLabelSize, true);
    PopupWidgets::Place(label, {1, 0}, {1, 0}, {0, 0}, {120, kLabelSize * 1.5f});
    label.graphic->align = TextAlign::Right;
    label.graphic->color = Palette::kAccent;
    label.SetActive(false);
    DebugButton& button = node.AddBehaviour<DebugButton>(std::move(onRevealed));
    button._text = &label;
    node.button->AddTapListener([&button] { button.OnTap(); });
    return button;
}

void DebugButton::OnEnable() {
    _taps = 0;
    Refresh();
}

void DebugButton::OnTap() {
    ++_taps;
    // Taps one to nine end here; the tenth and each later one in the same showing run the rest.
    if (_taps < kTapsToReveal) return;
    Services::Of(GetEngine()).settings.SetValue(Setting::Debug, true);
    Refresh();
    if (_onRevealed) _onRevealed();
}

void DebugButton::Refresh() {
    Engine* engine = GetNode().GetEngine();
    // Until Create has set the label, or without a game context, there is nothing to show or read.
    if (!_text || !engine || !engine->GameContext()) return;
    _text->SetActive(Services::Of(GetEngine()).settings.GetValueBool(Setting::Debug));
}
