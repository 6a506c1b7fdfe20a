#include "ui/FPSCounter.h"

#include <fmt/format.h>

#include "persistence/GameSettings.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/LocalizationManager.h"
#include "services/Services.h"
#include "ui/Palette.h"
#include "ui/PopupWidgets.h"

namespace {
constexpr float kTextSize = 15;
constexpr Vec2 kSize{104, 40};
constexpr float kInset = 6;
constexpr Color kBacking{0, 0, 0, 0.6f};
}  // namespace

FPSCounter& FPSCounter::Create(Node& root) {
    Node& node = root.CreateChild(kNodeName);
    // The bottom-left corner is free in both scenes (the game's top bar holds the round).
    PopupWidgets::Place(node, {0, 1}, {0, 1}, {kInset, -kInset}, kSize);
    // A dark backing keeps the numbers legible over anything; it shows with them only.
    Node& backing = node.CreateChild("FPSCounterBacking");
    PopupWidgets::Stretch(backing);
    backing.graphic = Graphic::Panel(kBacking, 6);
    backing.graphic->raycastTarget = false;
    Node& text = PopupWidgets::AddText(backing, kTextName, "", kTextSize, true);
    PopupWidgets::Stretch(text, 4);
    text.graphic->align = TextAlign::Left;
    text.graphic->color = Palette::kAccent;
    text.graphic->raycastTarget = false;
    backing.SetActive(false);
    FPSCounter& counter = node.AddBehaviour<FPSCounter>();
    counter._view = &backing;
    counter._text = &text;
    return counter;
}

void FPSCounter::OnEnable() {
    Reset();
}

void FPSCounter::Reset() {
    _windowTime = 0;
    _windowFrames = 0;
    _current = 0;
    _totalTime = 0;
    _totalFrames = 0;
}

void FPSCounter::Update(float dt) {
    // The setting is read every frame, so the debug menu's switch shows at once in any scene.
    const bool shown =
        Services::Of(GetEngine()).settings.GetValueBool(GameSettings::Setting::FPSCounter);
    if (shown != _shown) {
        _shown = shown;
        Reset();
        if (_view) _view->SetActive(shown);
    }
    if (!_shown || dt <= 0) return;
    _windowTime += dt;
    ++_windowFrames;
    _totalTime += dt;
    ++_totalFrames;
    // The text changes only when the window's figure does (and on the first frame shown), so
    // a shown counter does not translate and format on every frame.
    const bool firstFrame = _totalFrames == 1;
    if (_windowTime >= kWindowSeconds) {
        _current = static_cast<float>(_windowFrames) / _windowTime;
        _windowTime = 0;
        _windowFrames = 0;
    } else if (!firstFrame) {
        return;
    }
    if (_text) {
        _text->graphic->text =
            Services::Of(GetEngine())
                .Localization()
                .TranslateFormat("tid.debug.fps_counter", fmt::format("{:.0f}", _current),
                                 fmt::format("{:.1f}", AverageFPS()));
    }
}

bool FPSCounter::IsShown() const {
    return _shown;
}

float FPSCounter::AverageFPS() const {
    return _totalTime > 0 ? static_cast<float>(static_cast<double>(_totalFrames) / _totalTime)
                          : 0.0f;
}
