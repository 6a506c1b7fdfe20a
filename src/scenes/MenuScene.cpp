/*
 * Builds the whole menu scene as one node tree in code and reports the menu's current state as
 * JSON. Build picks the sizes from the screen, creates background, panels and popup layer from
 * back to front, then gives the controller pointers to the parts it drives. Handlers come last,
 * because they call the controller and are attached to buttons found by name in the finished tree.
 * From then on taps go to the controller, which is the state shared by the menu, options, debug
 * and custom-game panels. DumpState finds that controller again through the engine's root node.
 */
#include "scenes/MenuScene.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "screens/AchievementShower.h"
#include "screens/AchievementsMenu.h"
#include "screens/CustomGameConfigurer.h"
#include "screens/DebugMenu.h"
#include "screens/KeyboardHelp.h"
#include "screens/KeyboardHelpKey.h"
#include "screens/OptionsMenu.h"
#include "screens/SplashController.h"
#include "screens/SplashShip.h"
#include "services/AudioMaster.h"
#include "ui/FPSCounter.h"
#include "ui/NumberPicker.h"
#include "ui/Palette.h"
#include "ui/PanelDialog.h"
#include "ui/PopupController.h"
#include "ui/PopupKeyboardFocus.h"
#include "ui/PopupWidgets.h"
#include "ui/ScreenFill.h"

namespace {

using Difficulty = GameSettings::Difficulty;
using Style = PopupWidgets::ButtonStyle;
using Controller = SplashController;

// Size at scale 1, in layout units. Build multiplies it until it covers the layout, and also
// passes on its width to height ratio, 540 / 960 = 0.5625.
constexpr Vec2 kStarfieldSize{540, 960};
constexpr float kMargin = 24;
// The main menu's column, and the card of the other panels, at most this wide.
constexpr float kColumnMaxWidth = 560;
constexpr float kCardMaxWidth = 620;
// The title, ship and column positions are distances from the top of the layout, growing
// downwards, so changing one does not move the others.
constexpr float kTitleCentreY = 100;
constexpr float kTitleSize = 56;
constexpr float kShipCentreY = 292;
constexpr float kColumnTop = 440;
constexpr float kPadding = 20;
constexpr float kSpacing = 12;
constexpr float kRowHeight = 36;
constexpr float kChoiceHeight = 56;
constexpr float kIconSize = 28;
constexpr float kPopupLayerScale = 3;
// Mostly transparent, because the mark lies over the button's own background.
constexpr Color kSelectedFill = Color::FromHex(0x4FC3F7, 0.22f);

// The sizes one menu layout is built for.
struct Metrics {
    // The layout's full size, which is also the engine's reference size while the menu is up.
    Vec2 size;
    float column = 0;  // width of the main menu's column
    Vec2 card;         // size of the other panels
};

// Derives the widths from the layout size: the margins are taken off first, then the maximum
// applies. A layout of 540 x 960 gives a column of 492 and a card of 508 x 912; one 1000 wide
// reaches both limits, 560 and 620.
Metrics MetricsFor(Vec2 size) {
    Metrics m;
    m.size = size;
    m.column = std::min(size.x - 2 * kMargin, kColumnMaxWidth);
    // The card keeps a narrower margin at the sides, 16, than at top and bottom, 24. Its height
    // has no upper limit.
    m.card = {std::min(size.x - 2 * 16, kCardMaxWidth), size.y - 2 * kMargin};
    return m;
}

// A node stretched over the whole menu layout.
Node& AddFullPanel(Node& layout, const char* name) {
    // Later children lie over earlier ones, so the order of the calls decides which panel covers
    // which.
    Node& panel = layout.CreateChild(name);
    PopupWidgets::Stretch(panel);
    return panel;
}

// The options, achievements, debug and custom-game panels: a rounded card in the middle, dark
// so that the panels, rows and bars of its content stand out on it.
Node& AddCardPanel(Node& layout, const char* name, const Metrics& m) {
    Node& card = layout.CreateChild(name);
    PopupWidgets::Place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, m.card);
    card.graphic = Graphic::Panel(Palette::kPanelDark, 16, Palette::kPanelBorder, 1.5f);
    return card;
}

// Pins the button to the bottom centre of the card, one margin above the edge. Content of the card
// has to leave its height plus that margin free. No handler is set here; Build attaches it by the
// button's name.
Node& AddBackButton(Node& card, const char* name, const Metrics& m) {
    const Vec2 size{m.card.x * 0.6f, PopupWidgets::kSecondaryButtonHeight};
    Node& back = PopupWidgets::AddButton(card, name, "tid.back", {}, Style::Secondary, size);
    PopupWidgets::Place(back, {0.5f, 1}, {0.5f, 1}, {0, -kMargin}, size);
    return back;
}

// The icon's node name is the button's name plus "Icon", so it stays distinct in lookups by name.
// The inset is measured from the button's left edge to the icon's left edge, and the icon is
// centred vertically.
void AddIcon(Node& button, const char* picture, float inset) {
    Node& icon = button.CreateChild(button.Name() + "Icon");
    PopupWidgets::Place(icon, {0, 0.5f}, {0, 0.5f}, {inset, 0}, {kIconSize, kIconSize});
    icon.graphic = Graphic::Picture(picture, Palette::kTextSecondary);
}

// --- Main menu ------------------------------------------------------------------------------

struct MainMenuParts {
    // Pointers into the tree, which owns the nodes. They are collected while the panels are built,
    // so that Build can hand them to the controller without searching.
    Node* panel = nullptr;
    Node* panelGame = nullptr;
    PanelDialog* dialog = nullptr;
    Node* btContinue = nullptr;
    // The "selected" marks, not the buttons, in the order easy, medium, hard. Build reads them by
    // index, so the order must match the list in BuildGamePanel.
    Node* toggles[3] = {};
};

// One of the three difficulty choices: a button with its "selected" mark beneath the label.
Node& AddDifficultyChoice(Node& row, const char* name, const char* markName, const char* tid,
                          float x, float width) {
    const Vec2 size{width, kChoiceHeight};
    Node& choice = PopupWidgets::AddButton(row, name, tid, {}, Style::Secondary, size);
    PopupWidgets::Place(choice, {0, 0}, {0, 0}, {x, 0}, size);
    Node& mark = choice.CreateChild(markName);
    PopupWidgets::Stretch(mark);
    mark.graphic =
        Graphic::Panel(kSelectedFill, PopupWidgets::kButtonCornerRadius, Palette::kAccent, 3);
    // Without this the mark, which fills the button, could take the taps meant for it.
    mark.graphic->raycastTarget = false;
    // AddButton has already created the label, so the mark would be drawn over it if it stayed the
    // last child.
    mark.SetSiblingIndex(0);
    // No choice looks selected until the controller shows a mark.
    mark.SetActive(false);
    return choice;
}

// Builds the card with the new game, continue, difficulty, tutorial and custom game controls. It
// fills in the continue button and the marks in parts; the caller stores the returned panel
// itself.
Node& BuildGamePanel(Node& column, const Metrics& m, MainMenuParts& parts) {
    Node& panel = column.CreateChild(Controller::kPanelGameName);
    panel.rect.sizeDelta = {m.column, 200};
    panel.graphic = Graphic::Panel(Palette::kPanel, 16, Palette::kPanelBorder, 1.5f);
    panel.layoutGroup = LayoutGroup::FittedColumn(kSpacing, kPadding);
    // The width left between the paddings, used for every row: a column of 492 leaves 452.
    const float inner = m.column - 2 * kPadding;

    PopupWidgets::AddButton(panel, Controller::kButtonNewGameName, "tid.main_menu.new_game", {},
                            Style::Primary, {inner, PopupWidgets::kPrimaryButtonHeight});
    parts.btContinue =
        &PopupWidgets::AddButton(panel, Controller::kButtonContinueName, "tid.main_menu.continue",
                                 {}, Style::Secondary, {inner, PopupWidgets::kPrimaryButtonHeight});
    // Hidden until the menu has looked for a saved game.
    parts.btContinue->SetActive(false);

    Node& header = panel.CreateChild("DifficultyHeader");
    header.rect.sizeDelta = {inner, kRowHeight};
    Node& label = PopupWidgets::AddLocalizedText(header, "DifficultyLabel",
                                                 "tid.main_menu.difficulty", 20, true);
    // The label stops 60 short of the row's width, which keeps it clear of the 48 wide help button
    // at the right end.
    PopupWidgets::Place(label, {0, 0.5f}, {0, 0.5f}, {4, 0}, {inner - 60, kRowHeight});
    label.graphic->align = TextAlign::Left;
    label.graphic->color = Palette::kTextSecondary;
    Node& help = header.CreateChild(Controller::kButtonDifficultyHelpName);
    // A small icon with a tap target of 48 around it.
    PopupWidgets::Place(help, {1, 0.5f}, {1, 0.5f}, {0, 0}, {48, 48});
    // An invisible graphic gives the button an area to tap; the radius of 24 makes it a circle.
    help.graphic = Graphic::Panel({0, 0, 0, 0}, 24);
    // Wire skips nodes without a button, so this must be set for the help handler to be attached.
    help.button = Button{};
    Node& helpIcon = help.CreateChild("ButtonDifficultyHelpIcon");
    PopupWidgets::Place(helpIcon, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {32, 32});
    helpIcon.graphic = Graphic::Picture("UI/Help", Palette::kAccent);

    Node& choices = panel.CreateChild("DifficultyChoices");
    choices.rect.sizeDelta = {inner, kChoiceHeight};
    const float gap = 8;
    // Three equal widths with two gaps between them. With 452 each is about 145.3, the choices
    // start at 0, 153.3 and 306.7, and the last one ends at the right edge.
    const float width = (inner - 2 * gap) / 3;
    struct Choice {
        const char* name;
        const char* mark;
        const char* tid;
    };
    const Choice list[] = {
        {Controller::kButtonEasyName, Controller::kToggleEasyName, "tid.difficulty.easy"},
        {Controller::kButtonMediumName, Controller::kToggleMediumName, "tid.difficulty.medium"},
        {Controller::kButtonHardName, Controller::kToggleHardName, "tid.difficulty.hard"},
    };
    for (int i = 0; i < 3; ++i) {
        Node& choice = AddDifficultyChoice(choices, list[i].name, list[i].mark, list[i].tid,
                                           static_cast<float>(i) * (width + gap), width);
        // The mark was hidden when it was created, so the lookup has to include inactive nodes.
        parts.toggles[i] = choice.FindIncludingInactive(list[i].mark);
    }

    Node& extra = panel.CreateChild("ExtraGames");
    extra.rect.sizeDelta = {inner, PopupWidgets::kSecondaryButtonHeight};
    // The two buttons are pinned to opposite ends of the row and the spacing is what remains
    // between them: 452 gives two buttons of 220 and a gap of 12.
    const float half = (inner - kSpacing) / 2;
    const Vec2 halfSize{half, PopupWidgets::kSecondaryButtonHeight};
    Node& tutorial =
        PopupWidgets::AddButton(extra, Controller::kButtonTutorialName, "tid.main_menu.tutorial",
                                {}, Style::Secondary, halfSize);
    PopupWidgets::Place(tutorial, {0, 0}, {0, 0}, {0, 0}, halfSize);
    Node& custom =
        PopupWidgets::AddButton(extra, Controller::kButtonCustomGameName,
                                "tid.main_menu.custom_game", {}, Style::Secondary, halfSize);
    PopupWidgets::Place(custom, {1, 0}, {1, 0}, {0, 0}, halfSize);
    return panel;
}

// Lays out the main menu from top to bottom: title, ship, then a column with the game panel, the
// message panel and the options button. The returned parts point to the nodes the controller will
// switch on and off.
MainMenuParts BuildMainMenu(Node& layout, const Metrics& m) {
    MainMenuParts parts;
    Node& panel = AddFullPanel(layout, Controller::kPanelMainMenuName);
    parts.panel = &panel;

    // The game's name, which is not translated.
    Node& title = PopupWidgets::AddText(panel, "MenuTitle", "CREWROLL", kTitleSize, true);
    // The box is 1.5 times the text size, 84 high, and centred at 100, so it ends at 142, exactly
    // where the line beneath begins.
    PopupWidgets::Place(title, {0.5f, 0}, {0.5f, 0.5f}, {0, kTitleCentreY},
                        {m.column, kTitleSize * 1.5f});
    title.graphic->wrap = false;
    Node& rule = panel.CreateChild("MenuTitleRule");
    PopupWidgets::Place(rule, {0.5f, 0}, {0.5f, 0.5f}, {0, kTitleCentreY + 44}, {120, 4});
    rule.graphic = Graphic::Panel(Palette::kAccent, 2);
    rule.graphic->raycastTarget = false;

    SplashShip::Create(panel, {m.size.x * 0.5f, kShipCentreY});

    Node& column = panel.CreateChild("MainMenuColumn");
    PopupWidgets::Place(column, {0.5f, 0}, {0.5f, 0}, {0, kColumnTop}, {m.column, 400});
    column.layoutGroup = LayoutGroup::FittedColumn(16);

    parts.panelGame = &BuildGamePanel(column, m, parts);
    // The message panel sits in the column between the game panel and the options button, and
    // starts hidden. The options button is outside both, so hiding one of them leaves it in place
    // as a node.
    parts.dialog = &PanelDialog::Build(column, m.column);
    parts.dialog->GetNode().SetActive(false);

    const Vec2 optionsSize{m.column, 56};
    Node& options =
        PopupWidgets::AddButton(column, Controller::kButtonOptionsName, "tid.main_menu.options", {},
                                Style::Secondary, optionsSize);
    AddIcon(options, "UI/Settings", 18);
    return parts;
}

// --- Scene ----------------------------------------------------------------------------------

void Wire(Node& root, const char* name, std::function<void()> handler) {
    Node* node = root.FindIncludingInactive(name);
    if (node && node->button) node->button->AddTapListener(std::move(handler));
}

}  // namespace

// The order of the steps matters: nodes are created from back to front, the controller's behaviour
// is added once its views exist, and handlers follow because they need both.
std::unique_ptr<Node> MenuScene::Build(Engine& engine) {
    const Metrics m = MetricsFor(Controller::ReferenceSize(engine.GetPlatform().screen));
    engine.SetReferenceSize(m.size);
    auto root = std::make_unique<Node>("SplashMobile");
    root->graphic = Graphic::Panel(Palette::kBackground, 0);
    // As in the game scenes: the starfield covers the whole screen, bands beside the layout
    // included.
    Node& stars = root->CreateChild("Background");
    // The larger of the two ratios covers both directions, with at least 1000 units each way. For
    // 540 x 960 they are 1.85 and 1.04, so the starfield becomes 1000 x 1778.
    const float cover = std::max(std::max(m.size.x, 1000.0f) / kStarfieldSize.x,
                                 std::max(m.size.y, 1000.0f) / kStarfieldSize.y);
    // It grows with a wider or taller window, so no edge of it ever shows.
    ScreenFill::Attach(stars, ScreenFill::Mode::Cover, kStarfieldSize.x / kStarfieldSize.y,
                       kStarfieldSize * cover);
    stars.graphic = Graphic::Picture("Background/Starfield");

    root->CreateChild("AudioMaster").AddBehaviour<AudioMaster>();
    // The controller comes before the panels in tree order; it gets its behaviour once
    // everything it drives exists.
    Node& controllerNode = root->CreateChild(Controller::kNodeName);

    Node& layout = root->CreateChild("MenuLayout");
    // The layout keeps its fixed size in the middle of the screen; a window of other proportions
    // gets bands around it.
    layout.rect.anchorMin = layout.rect.anchorMax = layout.rect.pivot = {0.5f, 0.5f};
    layout.rect.sizeDelta = m.size;

    MainMenuParts main = BuildMainMenu(layout, m);

    // Stays empty for now: its content needs the controller's callbacks, while the controller
    // needs this node as a view. The debug and custom-game content is added later for the same
    // reason.
    Node& options = AddCardPanel(layout, OptionsMenu::kNodeName, m);

    Node& achievements = AddCardPanel(layout, Controller::kPanelAchievementsName, m);
    // The list ends above the back button.
    Node& list = achievements.CreateChild("AchievementsHolder");
    list.rect = RectTransform::Stretched(0, 0, 0, PopupWidgets::kSecondaryButtonHeight + kMargin);
    AchievementsMenu::Create(list);
    AddBackButton(achievements, Controller::kButtonCloseAchievementsName, m);

    Node& debug = AddCardPanel(layout, Controller::kPanelDebugName, m);
    AddBackButton(debug, Controller::kButtonCloseDebugName, m);
    Node& custom = AddCardPanel(layout, Controller::kPanelCustomGameName, m);
    // Shown when first opened; until then their views do not start.
    for (Node* panel : {&options, &achievements, &debug, &custom}) panel->SetActive(false);

    // Created last in the layout, so it lies over all the panels and can catch taps while it is
    // active. It is transparent, and the popup layer stays above it.
    Node& blocker = AddFullPanel(layout, Controller::kTransitionBlockerName);
    blocker.graphic = Graphic::Panel({0, 0, 0, 0});
    blocker.SetActive(false);

    // The keyboard focus of the message panel: drawn over the panels, under the popups.
    Node& dialogKeys = root->CreateChild(Controller::kDialogKeyboardFocusName);
    dialogKeys.rect = RectTransform::Stretched();

    // The popups dim the whole screen, letterbox bands included: their layer is centred on
    // the layout and much larger than it (every popup is centred in it).
    Node& popupLayer = root->CreateChild("PopupLayer");
    popupLayer.rect.anchorMin = popupLayer.rect.anchorMax = popupLayer.rect.pivot = {0.5f, 0.5f};
    // Three times the layout each way: 540 x 960 becomes 1620 x 2880, which reaches one full
    // layout size beyond each edge.
    popupLayer.rect.sizeDelta = m.size * kPopupLayerScale;
    PopupController& popups = PopupController::Create(popupLayer);
    OptionsMenu::RegisterPopups(popups.Templates());
    KeyboardHelp::RegisterPopup(popups.Templates());
    root->CreateChild("KeyboardHelpKey").AddBehaviour<KeyboardHelpKey>();
    // Above the popups; only the achievement notifications come over it.
    FPSCounter::Create(*root);
    AchievementShower::Create(*root);

    // Must be complete before the controller's behaviour is created, as it is passed to it there.
    Controller::Views views;
    views.panelMainMenu = main.panel;
    views.panelOptions = &options;
    views.panelDebug = &debug;
    views.panelAchievements = &achievements;
    views.panelCustomGame = &custom;
    views.panelGame = main.panelGame;
    views.panelDialog = main.dialog;
    views.btContinueGame = main.btContinue;
    views.toggleEasy = main.toggles[0];
    views.toggleMedium = main.toggles[1];
    views.toggleHard = main.toggles[2];
    views.transitionBlocker = &blocker;
    views.popupController = &popups;
    // The lambdas below capture the behaviour that this reference names, not a local object, so
    // they stay valid after Build returns, as long as the controller itself exists.
    Controller& c = controllerNode.AddBehaviour<Controller>(views);
    // The target is asked for through the callback instead of being fixed here, because it depends
    // on what the controller is showing.
    dialogKeys.AddBehaviour<PopupKeyboardFocus>([&c] { return c.KeyboardTarget(); });

    // The debug panel writes into the menu's log, where the services' lines already are.
    DebugMenu::Build(debug, m.card, PopupWidgets::kSecondaryButtonHeight + 2 * kMargin,
                     {[&c](const std::string& text) { c.AppendDebugText(text); },
                      [&c] { return c.DebugLog(); }, c.DebugSink()});
    OptionsMenu::Build(
        options, m.card,
        {[&c] { c.OnCloseOptions(); }, [&c] { c.OnDebug(); }, [&c] { c.OnAchievements(); }});
    // The custom-game panel's back button keeps the name the controller gives it.
    static_assert(std::string_view(CustomGameConfigurer::kButtonBackName) ==
                  Controller::kButtonCloseCustomGameName);
    CustomGameConfigurer::Build(custom, m.card,
                                {[&c] { c.OnCloseCustomGame(); }, [&c] { c.OnPlayCustomGame(); }});

    // The names are looked up in the finished tree. A button created after this point would get no
    // handler.
    Node& r = *root;
    Wire(r, Controller::kButtonNewGameName, [&c] { c.OnNewGame(); });
    Wire(r, Controller::kButtonContinueName, [&c] { c.ContinueGame(); });
    Wire(r, Controller::kButtonEasyName, [&c] { c.SetDifficulty(Difficulty::Easy); });
    Wire(r, Controller::kButtonMediumName, [&c] { c.SetDifficulty(Difficulty::Medium); });
    Wire(r, Controller::kButtonHardName, [&c] { c.SetDifficulty(Difficulty::Hard); });
    Wire(r, Controller::kButtonDifficultyHelpName, [&c] { c.ShowDifficultiesHelp(); });
    Wire(r, Controller::kButtonTutorialName, [&c] { c.OnPlayTutorial(); });
    Wire(r, Controller::kButtonCustomGameName, [&c] { c.OnCustomGame(); });
    Wire(r, Controller::kButtonOptionsName, [&c] { c.OnOptions(); });
    Wire(r, Controller::kButtonCloseAchievementsName, [&c] { c.OnCloseAchievements(); });
    Wire(r, Controller::kButtonCloseDebugName, [&c] { c.OnCloseDebug(); });
    return root;
}

// --- State dump -------------------------------------------------------------------------------

namespace {
// Fixed English words for the dump, independent of the language of the menu. The switch has no
// default, so a compiler can warn about a new difficulty without a label; the return after it
// handles a value outside the enum.
const char* DifficultyLabel(Difficulty difficulty) {
    switch (difficulty) {
        case Difficulty::Easy:
            return "Easy";
        case Difficulty::Medium:
            return "Medium";
        case Difficulty::Hard:
            return "Hard";
        case Difficulty::Tutorial:
            return "Tutorial";
        case Difficulty::Custom:
            return "Custom";
    }
    return "Easy";
}
}  // namespace

// Adds "menu", and "customGame" when that panel has its views. Without a root node or a menu
// controller the output is left untouched, so it can be called in other scenes.
void MenuScene::DumpState(Engine& engine, nlohmann::json& out) {
    Node* root = engine.Root();
    Controller* controller = root ? root->GetBehaviourInChildren<Controller>() : nullptr;
    if (!controller) return;
    std::optional<std::string> dialog = controller->ShownDialog();
    out["menu"] = {
        {"panel", Controller::PanelName(controller->CurrentPanel())},
        {"changingPanel", controller->IsChangingPanel()},
        {"dialog", dialog ? nlohmann::json(*dialog) : nlohmann::json(nullptr)},
        {"difficulty", DifficultyLabel(controller->GetDifficulty())},
        {"continueShown", controller->IsContinueShown()},
    };
    // The custom-game panel, once it has been shown: the record it holds and its views.
    auto* custom = root->GetBehaviourInChildren<CustomGameConfigurer>();
    // The first picker stands for all three: the other two are used without a test, so the panel
    // has to create them together.
    if (custom && custom->PickerTotalThreats()) {
        const CustomGameConfig& config = custom->Config();
        out["customGame"] = {
            {"totalThreats", custom->PickerTotalThreats()->Amount()},
            {"initialThreats", custom->PickerInitialThreats()->Amount()},
            {"dontPanics", custom->PickerDontPanics()->Amount()},
            {"suddenDeath", config.SuddenDeath},
            {"excluded", config.ExcludedEnemies},
            {"excludedListShown", custom->IsExcludedMaximised()},
            {"shortList", custom->ShownShortList()},
        };
    }
}
