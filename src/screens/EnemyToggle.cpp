/*
 * Builds one row per threat and keeps its switch in step with a list in the custom game's record.
 * Create makes the row, its label and its switch picture, but a tap does nothing until Init has
 * handed over the record. Init reads the starting state from the exclusion list. From then on
 * Toggle changes that list, the cached flag and the picture together, so the three agree as long
 * as nothing else edits the list.
 */
#include "screens/EnemyToggle.h"

#include <algorithm>

#include "persistence/CustomGameConfig.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/LocalizedText.h"
#include "ui/PopupWidgets.h"
#include "ui/UIToggle.h"

namespace {
constexpr const char* kThreatKeyPrefix = "tid.enemy.";
constexpr float kInset = 16;
constexpr float kRowRadius = 12;
constexpr float kLabelSize = 20;
constexpr float kSwitchWidth = 80;
constexpr float kSwitchHeight = 40;
}  // namespace

// A key without the prefix is kept whole, so "drone" and "tid.enemy.drone" both give
// "EnemyToggle_drone".
std::string EnemyToggle::NameFor(const std::string& enemyTid) {
    const std::string prefix(kThreatKeyPrefix);
    const bool isThreatKey = enemyTid.starts_with(prefix);
    return kNamePrefix + (isThreatKey ? enemyTid.substr(prefix.size()) : enemyTid);
}

EnemyToggle& EnemyToggle::Create(Node& parent, const std::string& enemyTid, float width) {
    const std::string name = NameFor(enemyTid);
    Node& row = PopupWidgets::AddListRow(parent, name, kRowHeight, kRowRadius);
    auto& toggle = row.AddBehaviour<EnemyToggle>();
    Button tap;
    tap.AddTapListener([&toggle] { toggle.Toggle(); });
    row.button = std::move(tap);

    Node& label = PopupWidgets::AddText(row, name + "Label", "", kLabelSize, false);
    // The label gets what the switch and three insets leave: a row 300 wide gives 300 - 48 - 80 =
    // 172. The clamp keeps a very narrow row from asking for a negative width.
    PopupWidgets::Place(label, {0, 0.5f}, {0, 0.5f}, {kInset, 0},
                        {std::max(0.0f, width - 3 * kInset - kSwitchWidth), kRowHeight});
    label.graphic->align = TextAlign::Left;
    label.AddBehaviour<LocalizedText>(enemyTid);
    toggle._label = &label;

    Node& picture = row.CreateChild(name + "Image");
    PopupWidgets::Place(picture, {1, 0.5f}, {1, 0.5f}, {-kInset + 4, 0},
                        {kSwitchWidth, kSwitchHeight});
    picture.graphic = Graphic::Picture(UIToggle::kDefaultOff);
    auto& view = row.AddBehaviour<UIToggle>();
    view.SetImage(&picture);
    toggle._toggle = &view;
    toggle._enemyTid = enemyTid;
    return toggle;
}

void EnemyToggle::Init(CustomGameConfig& config, const std::string& enemyTid) {
    _config = &config;
    _enemyTid = enemyTid;
    if (_label) {
        if (auto* text = _label->GetBehaviour<LocalizedText>()) text->SetTid(enemyTid);
    }
    const auto& excluded = config.ExcludedEnemies;
    _excluded = std::find(excluded.begin(), excluded.end(), enemyTid) != excluded.end();
    if (_toggle) _toggle->SetActive(_excluded);
}

void EnemyToggle::Toggle() {
    if (!_config) return;
    if (_excluded) {
        std::erase(_config->ExcludedEnemies, _enemyTid);
    } else {
        _config->ExcludedEnemies.push_back(_enemyTid);
    }
    _excluded = !_excluded;
    PopupWidgets::PlayClick(GetNode());
    // Without an engine there is no platform to write to, so the change stays in the record in
    // memory.
    if (Engine* engine = GetNode().GetEngine()) _config->Serialize(engine->GetPlatform());
    if (_toggle) _toggle->SetActive(_excluded);
}
