/*
 * Builds the custom-game editor out of nodes once, then refills those same widgets from the stored
 * record each time the panel is shown. OnEnable leads to OpenPanel, which loads _config and hands
 * its values to the widgets. Edits of the pickers and of sudden death go into _config and straight
 * on to WriteConfig. The exclusions have two views in one scrolled column, and swapping them needs
 * a new layout before the scroll offset is set.
 */
#include "screens/CustomGameConfigurer.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "screens/EnemyToggle.h"
#include "services/Services.h"
#include "threats/ThreatCatalog.h"
#include "ui/NumberPicker.h"
#include "ui/Palette.h"
#include "ui/PopupController.h"
#include "ui/PopupWidgets.h"
#include "ui/UIToggle.h"

namespace {

constexpr float kMargin = 16;
constexpr float kTitleHeight = 48;
// On a wide (tablet) layout the list keeps a readable width, centred.
constexpr float kMaxListWidth = 640;
constexpr float kSpacing = 12;
constexpr float kToggleSpacing = 8;
constexpr float kRowHeight = 64;
constexpr float kRowInset = 16;
constexpr float kLabelSize = 20;
constexpr float kSwitchWidth = 96;
constexpr float kSwitchHeight = 48;
// A finger's tap target.
constexpr float kHelpSize = 48;
constexpr float kHeaderHeight = 52;
constexpr float kHeaderSize = 20;
constexpr float kShortListSize = 18;
constexpr float kShortListHeight = 40;
constexpr float kSmallButtonWidth = 120;
constexpr float kSmallButtonHeight = 48;
constexpr float kSmallButtonTextSize = 20;

// The length of UTF-8 `text` in UTF-16 units: a character beyond the basic plane takes two.
size_t Utf16Length(const std::string& text) {
    // Only lead bytes count, so no full decoding is needed. "é" is C3 A9: the lead adds 1 and A9
    // is skipped. A four-byte character starts at F0 or above and adds 2, its three continuation
    // bytes nothing.
    size_t units = 0;
    for (const unsigned char byte : text) {
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
        units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

Node& AddRow(Node& content, const std::string& name, float height) {
    return PopupWidgets::AddListRow(content, name, height);
}

// The heading of the exclusion views: the title on the left, a small button on the right.
void AddExcludedHeading(Node& row, const std::string& prefix, float width, const char* buttonName,
                        const char* buttonTid, std::function<void()> onTap) {
    const Vec2 buttonSize{kSmallButtonWidth, kSmallButtonHeight};
    Node& title = PopupWidgets::AddLocalizedText(row, prefix + "Title", "tid.customgame.excluded",
                                                 kHeaderSize, true);
    PopupWidgets::Place(title, {0, 0}, {0, 0}, {kRowInset, 2},
                        {width - 3 * kRowInset - kSmallButtonWidth, kHeaderHeight});
    title.graphic->align = TextAlign::Left;
    Node& button = PopupWidgets::AddButton(row, buttonName, buttonTid, std::move(onTap),
                                           PopupWidgets::ButtonStyle::Secondary, buttonSize);
    PopupWidgets::Place(button, {1, 0}, {1, 0},
                        {-kRowInset + 8, 2 + (kHeaderHeight - kSmallButtonHeight) / 2}, buttonSize);
    if (Node* label = PopupWidgets::LabelOf(button))
        label->graphic->fontSize = kSmallButtonTextSize;
}

}  // namespace

const std::vector<std::string>& CustomGameConfigurer::AllEnemies() {
    return ThreatCatalog::CustomGameKeys();
}

CustomGameConfigurer& CustomGameConfigurer::Build(Node& panel, Vec2 size, Actions actions) {
    auto& configurer = panel.AddBehaviour<CustomGameConfigurer>(std::move(actions));
    configurer.BuildContent(panel, size);
    // From here on OnEnable may open the panel. OpenPanel uses the pickers, toggles and exclusion
    // nodes without null checks, so this must stay after BuildContent.
    configurer._built = true;
    // Built into a panel already on screen: it was enabled before it had anything to show.
    if (panel.GetEngine() && panel.ActiveInHierarchy()) configurer.OnEnable();
    return configurer;
}

// --- Building -------------------------------------------------------------------------------

void CustomGameConfigurer::BuildContent(Node& panel, Vec2 size) {
    // A panel 400 wide gives a list of 368, one 800 wide stops at 640. The row builders take their
    // inner widths from _width, so it has to be set before they run.
    const float listWidth = std::min(size.x - 2 * kMargin, kMaxListWidth);
    _width = listWidth;

    Node& title = PopupWidgets::AddLocalizedText(panel, kTitleName, "tid.customgame.title",
                                                 PopupWidgets::kTitleSize, true);
    PopupWidgets::Place(title, {0.5f, 0}, {0.5f, 0}, {0, kMargin}, {listWidth, kTitleHeight});

    // Back and play side by side at the bottom, play (the way on) on the right.
    const float buttonHeight = PopupWidgets::kPrimaryButtonHeight;
    const Vec2 half{(listWidth - kSpacing) / 2, buttonHeight};
    Node& back = PopupWidgets::AddButton(
        panel, kButtonBackName, "tid.back",
        [this] {
            if (_actions.close) _actions.close();
        },
        PopupWidgets::ButtonStyle::Secondary, half);
    PopupWidgets::Place(back, {0.5f, 1}, {1, 1}, {-kSpacing / 2, -kMargin}, half);
    Node& play = PopupWidgets::AddButton(
        panel, kButtonPlayName, "tid.customgame.play", [this] { OnPlay(); },
        PopupWidgets::ButtonStyle::Primary, half);
    PopupWidgets::Place(play, {0.5f, 1}, {0, 1}, {kSpacing / 2, -kMargin}, half);

    // The viewport takes what the title and the buttons leave. It starts at 16 + 48 + 12 = 76, and
    // a panel too low for them gives a height of 0 instead of a negative one.
    const float top = kMargin + kTitleHeight + kSpacing;
    const float bottom = kMargin + buttonHeight + kSpacing;
    Node& viewport = panel.CreateChild(kScrollName);
    PopupWidgets::Place(viewport, {0.5f, 0}, {0.5f, 0}, {0, top},
                        {listWidth, std::max(0.0f, size.y - top - bottom)});
    Node& content = _scroller.AttachColumn(viewport, kContentName, kSpacing);
    _content = &content;

    _pickerTotal = &NumberPicker::Create(content, kPickerTotalThreatsName,
                                         "tid.customgame.total_threats", listWidth);
    _pickerInitial = &NumberPicker::Create(content, kPickerInitialThreatsName,
                                           "tid.customgame.initial_threats", listWidth);
    _pickerDontPanics = &NumberPicker::Create(content, kPickerDontPanicsName,
                                              "tid.customgame.dont_panics", listWidth);
    BuildSuddenDeath(content);
    BuildExcludedMinimised(content);
    BuildExcludedFull(content);
}

// The row's tap goes to ToggleSuddenDeath, which changes _config and then passes the state to the
// UIToggle, so the record leads and the picture follows.
void CustomGameConfigurer::BuildSuddenDeath(Node& content) {
    Node& row = AddRow(content, kToggleSuddenDeathName, kRowHeight);
    Button tap;
    tap.AddTapListener([this] { ToggleSuddenDeath(); });
    row.button = std::move(tap);

    // For a row of 640 this is 640 - 32 - 96 - 48 - 16 = 448, so the label ends at 464. The help
    // button spans 476 to 524 and the switch starts at 532.
    const float labelWidth = _width - 2 * kRowInset - kSwitchWidth - kHelpSize - 16;
    Node& label = PopupWidgets::AddLocalizedText(row, std::string(kToggleSuddenDeathName) + "Label",
                                                 "tid.customgame.sudden_death", kLabelSize, false);
    PopupWidgets::Place(label, {0, 0.5f}, {0, 0.5f}, {kRowInset, 0}, {labelWidth, kRowHeight});
    label.graphic->align = TextAlign::Left;

    Node& picture = row.CreateChild(std::string(kToggleSuddenDeathName) + "Image");
    PopupWidgets::Place(picture, {1, 0.5f}, {1, 0.5f}, {-kRowInset + 4, 0},
                        {kSwitchWidth, kSwitchHeight});
    picture.graphic = Graphic::Picture(UIToggle::kDefaultOff);

    Node& help = row.CreateChild(kButtonSuddenDeathHelpName);
    PopupWidgets::Place(help, {1, 0.5f}, {1, 0.5f}, {-kRowInset + 4 - kSwitchWidth - 8, 0},
                        {kHelpSize, kHelpSize});
    help.graphic = Graphic::Panel(PopupWidgets::kRaisedColor, kHelpSize / 2,
                                  PopupWidgets::kPanelBorderColor, 2);
    Button helpTap;
    helpTap.AddTapListener([this] { SuddenDeathInfo(); });
    help.button = std::move(helpTap);
    Node& icon = help.CreateChild(std::string(kButtonSuddenDeathHelpName) + "Icon");
    PopupWidgets::Stretch(icon, 8);
    icon.graphic = Graphic::Picture("UI/Help", Palette::kAccent);

    auto& toggle = row.AddBehaviour<UIToggle>();
    toggle.SetImage(&picture);
    _toggleSuddenDeath = &toggle;
}

void CustomGameConfigurer::BuildExcludedMinimised(Node& content) {
    Node& row = AddRow(content, kExcludedMinimisedName, kHeaderHeight + kShortListHeight + 8);
    AddExcludedHeading(row, kExcludedMinimisedName, _width, kButtonEditExcludedName,
                       "tid.customgame.edit", [this] { MaximiseExcludedEnemies(); });
    Node& list = PopupWidgets::AddText(row, kExcludedShortListName, "", kShortListSize, false);
    PopupWidgets::Place(list, {0, 0}, {0, 0}, {kRowInset, kHeaderHeight},
                        {_width - 2 * kRowInset, kShortListHeight});
    list.graphic->align = TextAlign::Left;
    list.graphic->verticalAlign = VerticalAlign::Top;
    list.graphic->color = Palette::kTextSecondary;
    _excludedMinimised = &row;
    _excludedShortList = &list;
}

void CustomGameConfigurer::BuildExcludedFull(Node& content) {
    const std::vector<std::string>& keys = AllEnemies();
    Node& full = content.CreateChild(kExcludedFullName);
    full.rect.anchorMin = {0, 0};
    full.rect.anchorMax = {1, 0};
    full.layoutGroup = LayoutGroup::FittedColumn(kToggleSpacing);

    Node& heading = full.CreateChild(std::string(kExcludedFullName) + "Heading");
    heading.rect.sizeDelta = {0, kHeaderHeight + 4};
    AddExcludedHeading(heading, kExcludedFullName, _width, kButtonDoneExcludedName,
                       "tid.customgame.done", [this] { MinimiseExcludedEnemies(); });
    // The panel offers at most the 28 keys of the catalogue.
    for (const std::string& key : keys) _toggles.push_back(&EnemyToggle::Create(full, key, _width));
    // Hidden from the start, so that the minimised view is the one showing before the first
    // OpenPanel.
    full.SetActive(false);
    _excludedFull = &full;
}

// --- Showing --------------------------------------------------------------------------------

void CustomGameConfigurer::OnEnable() {
    if (_built) OpenPanel();
}

// The order matters: the record is loaded before anything reads it, and MinimiseExcludedEnemies
// rebuilds the short list and the layout before the scroll goes back to the top. Without an engine
// there is no platform to read from, and the panel keeps what it showed.
void CustomGameConfigurer::OpenPanel() {
    Engine* engine = GetNode().GetEngine();
    if (!engine) return;
    _config = CustomGameConfig::Deserialize(engine->GetPlatform());
    const std::vector<std::string>& keys = AllEnemies();
    // Rows and keys are paired by index, which works because BuildExcludedFull made the rows in
    // the same catalogue order. The smaller size keeps both indexes in range.
    const size_t shown = std::min(keys.size(), _toggles.size());
    for (size_t i = 0; i < shown; ++i) _toggles[i]->Init(_config, keys[i]);

    // One callback serves all three pickers, and each call stores all three amounts. Init takes
    // the maximum before the minimum.
    auto save = [this] { SerializePickers(); };
    _pickerTotal->Init(save, _config.NTotalThreats, kMaxTotalThreats, kMinTotalThreats);
    _pickerInitial->Init(save, _config.NInitialThreats, kMaxInitialThreats, kMinInitialThreats);
    _pickerDontPanics->Init(save, _config.NDontPanics, kMaxDontPanics, kMinDontPanics);

    _toggleSuddenDeath->SetActive(_config.SuddenDeath);
    MinimiseExcludedEnemies();
    _scroller.SetScroll(0);
}

void CustomGameConfigurer::SerializePickers() {
    _config.NTotalThreats = _pickerTotal->Amount();
    _config.NInitialThreats = _pickerInitial->Amount();
    _config.NDontPanics = _pickerDontPanics->Amount();
    WriteConfig();
}

// The picture is set last and from the record, so it shows the value that was just handed to
// WriteConfig.
void CustomGameConfigurer::ToggleSuddenDeath() {
    _config.SuddenDeath = !_config.SuddenDeath;
    PopupWidgets::PlayClick(GetNode());
    WriteConfig();
    _toggleSuddenDeath->SetActive(_config.SuddenDeath);
}

void CustomGameConfigurer::SuddenDeathInfo() {
    if (PopupController* popups = Popups()) {
        popups->ShowPopupYesNo(
            PopupWidgets::Translate(GetNode(), "tid.customgame.sudden_death_help"), {});
    }
}

void CustomGameConfigurer::MaximiseExcludedEnemies() {
    PopupWidgets::PlayClick(GetNode());
    _excludedFull->SetActive(true);
    _excludedMinimised->SetActive(false);
    // The full view gets its position in the column when the layout runs, so this must come before
    // its y is read below.
    RebuildLayout();
    // The list starts where the minimised view was, so the first threats are in view.
    _scroller.SetScroll(_excludedFull->rect.anchoredPosition.y);
}

// Runs for the done button and for OpenPanel. The text is made again here, since the exclusions
// may have changed while the full view was open or when the record was loaded.
void CustomGameConfigurer::MinimiseExcludedEnemies() {
    if (_excludedShortList->graphic) _excludedShortList->graphic->text = GetExcludedShortList();
    _excludedMinimised->SetActive(true);
    _excludedFull->SetActive(false);
    RebuildLayout();
}

// Asks the node's own flag, so the answer does not depend on whether the panel around it is
// showing. Before the content is built it is false.
bool CustomGameConfigurer::IsExcludedMaximised() const {
    return _excludedFull && _excludedFull->ActiveSelf();
}

std::string CustomGameConfigurer::ShownShortList() const {
    return _excludedShortList && _excludedShortList->graphic ? _excludedShortList->graphic->text
                                                             : std::string();
}

std::string CustomGameConfigurer::GetExcludedShortList() const {
    // ShortList would give an empty text for no keys, so this case gets its own wording. The
    // excluded keys double as translation ids, which is why they can go straight to Translate.
    if (_config.ExcludedEnemies.empty()) {
        return PopupWidgets::Translate(GetNode(), "tid.customgame.none");
    }
    return ShortList(_config.ExcludedEnemies, [this](const std::string& tid) {
        return PopupWidgets::Translate(GetNode(), tid);
    });
}

// Adds names one at a time while the whole still fits. With three names of 20 units the lengths
// run 20, 42, 64: the third passes 60, so the first two are returned with ", ..." added. Exactly
// 60 units still fit. The limit is tested on the names and their separators, before the closing ",
// ..." is added.
std::string CustomGameConfigurer::ShortList(
    const std::vector<std::string>& keys,
    const std::function<std::string(const std::string&)>& translate) {
    std::string text;
    for (size_t i = 0; i < keys.size(); ++i) {
        // Built as a copy, so text still holds the last version that fits when this one turns out
        // too long.
        std::string candidate = text;
        if (i > 0) candidate += ", ";
        candidate += translate(keys[i]);
        if (Utf16Length(candidate) > kShortListMaxLength) return text + ", ...";
        text = std::move(candidate);
    }
    return text;
}

// Nothing is saved here, because the edits were already written as they were made.
void CustomGameConfigurer::OnPlay() {
    if (_actions.play) _actions.play();
}

// --- Helpers --------------------------------------------------------------------------------

void CustomGameConfigurer::WriteConfig() {
    // Without an engine the change stays in _config alone, and the next OpenPanel that has one
    // replaces it with the stored values.
    Engine* engine = GetNode().GetEngine();
    if (engine) _config.Serialize(engine->GetPlatform());
}

void CustomGameConfigurer::RebuildLayout() {
    if (Engine* engine = GetNode().GetEngine()) engine->RebuildLayout();
    // The content's height changed with the layout; keep the offset inside it.
    _scroller.SetScroll(_scroller.Scroll());
}

PopupController* CustomGameConfigurer::Popups() const {
    Engine* engine = GetNode().GetEngine();
    // The context is tested before Services::Of is called, so an engine without one yields null,
    // which SuddenDeathInfo accepts by showing nothing.
    return engine && engine->GameContext() ? Services::Of(*engine).popupController : nullptr;
}
