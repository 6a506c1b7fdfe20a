/*
 * Builds the options panel and keeps it in step with the stored settings, the sign-in state, the
 * language and the tip jar. Build creates the nodes once; each time the panel is enabled,
 * ShowOptions fills them in and then lays out the list. Taps change the settings first and the
 * switches are redrawn from them, so the settings stay the single source. Anything that changes
 * the height of a row must be followed by UpdateScrollView, which decides between scrolling and
 * centring. Answers that may arrive late check `_alive` before they touch the panel.
 */
#include "screens/OptionsMenu.h"

#include <algorithm>
#include <string>

#include "persistence/AchievementManager.h"
#include "platform/Engine.h"
#include "platform/IGameServices.h"
#include "platform/Node.h"
#include "platform/ScreenMetrics.h"
#include "screens/PopupSelectLanguage.h"
#include "services/AudioMaster.h"
#include "services/LocalizationManager.h"
#include "services/LocalizedText.h"
#include "services/Services.h"
#include "services/SocialUtils.h"
#include "ui/AnimationCallback.h"
#include "ui/AnimationDelay.h"
#include "ui/AnimationScaleTo.h"
#include "ui/AnimationSequence.h"
#include "ui/AnimationTarget.h"
#include "ui/DebugButton.h"
#include "ui/Palette.h"
#include "ui/PopupController.h"
#include "ui/PopupPaths.h"
#include "ui/PopupTemplates.h"
#include "ui/PopupWidgets.h"
#include "ui/UIToggle.h"

namespace {

using Setting = GameSettings::Setting;

constexpr float kMargin = 16;
constexpr float kTitleHeight = 48;
// On a wide (tablet) layout the list keeps a readable width, centred.
constexpr float kMaxListWidth = 640;
constexpr float kSpacing = 12;
constexpr float kRowHeight = 60;
constexpr float kRowInset = 16;
constexpr float kLabelSize = 22;
constexpr float kSwitchWidth = 96;
constexpr float kSwitchHeight = 48;
constexpr float kHelpSize = 44;
constexpr float kButtonHeight = PopupWidgets::kSecondaryButtonHeight;
constexpr float kButtonLabelSize = 22;
constexpr float kIconSize = 30;
constexpr float kSocialTitleHeight = 26;
constexpr float kCloseWidth = 320;
constexpr float kCreditsSize = 17;
// The bubble picture is 128 x 96; its round part (where the heart sits) ends at 74 of 96.
constexpr Vec2 kBubbleSize{128, 96};
constexpr float kHeartSize = 40;
// Used as the heart's vertical anchor: 40 of the picture's 96 units down, about 0.42 of its
// height, so it sits above the bubble's middle.
constexpr float kHeartCentreY = 40.0f / 96.0f;
constexpr float kBubbleGap = 12;

// Dialog and heartbeat timing.
constexpr float kDialogDelay = 0.2f;
constexpr float kDialogScaleTime = 0.25f;
constexpr float kHeartDelay = 0.1f;
constexpr float kHeartRelaxTime = 0.2f;
constexpr float kHeartRestTime = 2.0f;
constexpr float kHeartBeatTime = 0.1f;
constexpr float kHeartBeatScale = 1.3f;

constexpr int kCappedFrameRate = 30;

// A row of the list: the full width of the column, `height` high.
Node& AddRow(Node& content, const std::string& name, float height) {
    Node& row = content.CreateChild(name);
    // Anchored to both sides of the column, so a width delta of 0 means exactly the column's
    // width.
    row.rect.anchorMin = {0, 0};
    row.rect.anchorMax = {1, 0};
    row.rect.sizeDelta = {0, height};
    return row;
}

// A picture on the left of a button, its label moved clear of it.
void AddIcon(Node& button, const std::string& picture, Color tint) {
    Node& icon = button.CreateChild(button.Name() + "Icon");
    PopupWidgets::Place(icon, {0, 0.5f}, {0, 0.5f}, {12, 0}, {kIconSize, kIconSize});
    icon.graphic = Graphic::Picture(picture, tint);
    if (Node* label = PopupWidgets::LabelOf(button)) {
        // The label is inset by 12 + 30 + 6 = 48 on both sides, not just on the icon's, so centred
        // text stays in the middle of the button.
        label->rect = RectTransform::Stretched(12 + kIconSize + 6, 4, 12 + kIconSize + 6, 4);
    }
}

Node& AddListButton(Node& parent, const char* name, const char* tid, std::function<void()> onTap,
                    PopupWidgets::ButtonStyle style, float width) {
    Node& button =
        PopupWidgets::AddButton(parent, name, tid, std::move(onTap), style, {width, kButtonHeight});
    if (Node* label = PopupWidgets::LabelOf(button)) label->graphic->fontSize = kButtonLabelSize;
    return button;
}

}  // namespace

// The order matters: OnEnable does nothing until `_built` is set, and `_built` may be set only
// once the content exists. A panel that is not yet on screen gets its first filling when it is
// enabled later.
OptionsMenu& OptionsMenu::Build(Node& panel, Vec2 size, Actions actions) {
    auto& menu = panel.AddBehaviour<OptionsMenu>(std::move(actions));
    menu.BuildContent(panel, size);
    menu._built = true;
    // Built into a panel already on screen: it was enabled before it had anything to show.
    if (panel.GetEngine() && panel.ActiveInHierarchy()) menu.OnEnable();
    return menu;
}

void OptionsMenu::RegisterPopups(PopupTemplates& templates) {
    templates.Register(PopupPaths::SelectLanguage, &PopupSelectLanguage::BuildTemplate);
}

// Frame rate and vertical sync are set as a pair. Capped, the target is 30 with vertical sync off;
// otherwise the target is the screen's refresh rate with vertical sync on. It needs only the
// engine, so it can run without an options panel.
void OptionsMenu::ApplyFPSSettings(Engine& engine) {
    ScreenMetrics& screen = engine.GetPlatform().screen;
    if (Services::Of(engine).settings.GetValueBool(Setting::CapFPS)) {
        screen.SetTargetFrameRate(kCappedFrameRate);
        screen.SetVSyncCount(0);
    } else {
        screen.SetTargetFrameRate(screen.refreshRate);
        screen.SetVSyncCount(1);
    }
}

// --- Building -------------------------------------------------------------------------------

void OptionsMenu::BuildContent(Node& panel, Vec2 size) {
    // A panel 400 wide gives a list of 400 - 32 = 368; one 800 wide would give 768 and is held at
    // 640.
    const float listWidth = std::min(size.x - 2 * kMargin, kMaxListWidth);
    // Kept before any row is made: AddSwitch works out its label widths from it, and later the
    // credits and the tip jar button are measured against it.
    _width = listWidth;

    Node& title = PopupWidgets::AddLocalizedText(panel, kTitleName, "tid.options.title",
                                                 PopupWidgets::kTitleSize, true);
    PopupWidgets::Place(title, {0.5f, 0}, {0.5f, 0}, {0, kMargin}, {listWidth, kTitleHeight});

    Node& close = AddListButton(
        panel, kButtonCloseName, "tid.back",
        [this] {
            // Each of the panel's actions may be left empty; its button then does nothing.
            if (_actions.close) _actions.close();
        },
        PopupWidgets::ButtonStyle::Secondary, std::min(listWidth, kCloseWidth));
    PopupWidgets::Place(close, {0.5f, 1}, {0.5f, 1}, {0, -kMargin},
                        {std::min(listWidth, kCloseWidth), kButtonHeight});

    // The list fills the space between the title and the back button. Its top is 16 + 48 + 12 =
    // 76, and the clamp below keeps a very low panel from giving it a negative height.
    const float top = kMargin + kTitleHeight + kSpacing;
    const float bottom = kMargin + kButtonHeight + kSpacing;
    Node& viewport = panel.CreateChild(kScrollName);
    PopupWidgets::Place(viewport, {0.5f, 0}, {0.5f, 0}, {0, top},
                        {listWidth, std::max(0.0f, size.y - top - bottom)});
    _scrollView = &viewport;
    // The column places its children in the order they are created, so the order of the calls
    // below is the order on screen.
    Node& content = _scroller.AttachColumn(viewport, kContentName, kSpacing);
    _content = &content;

    _toggleMusic =
        AddSwitch(content, kToggleMusicName, "tid.options.music", &OptionsMenu::ToggleMusic);
    _toggleSoundFX =
        AddSwitch(content, kToggleSoundFXName, "tid.options.sound", &OptionsMenu::ToggleSoundFX);
    _toggleAnimations = AddSwitch(content, kToggleAnimationsName, "tid.options.animations",
                                  &OptionsMenu::ToggleAnimations);
    _toggleDragAndDrop = AddSwitch(content, kToggleDragAndDropName, "tid.options.drag_drop",
                                   &OptionsMenu::ToggleDragAndDrop);
    _toggleCapFPS =
        AddSwitch(content, kToggleCapFPSName, "tid.options.cap_fps", &OptionsMenu::ToggleCapFPS);

    Node& language = AddListButton(
        content, kButtonLanguageName, "tid.options.language", [this] { ChangeLanguage(); },
        PopupWidgets::ButtonStyle::Secondary, listWidth);
    AddIcon(language, "UI/Globe", Palette::kAccent);
    // The button's name goes to the left because the current language is shown at the right end of
    // the same button.
    if (Node* label = PopupWidgets::LabelOf(language)) label->graphic->align = TextAlign::Left;
    Node& value = PopupWidgets::AddText(language, kLanguageValueName, "", kButtonLabelSize, false);
    PopupWidgets::Place(value, {1, 0.5f}, {1, 0.5f}, {-kRowInset, 0},
                        {listWidth * 0.45f, kButtonHeight});
    value.graphic->align = TextAlign::Right;
    value.graphic->color = Palette::kTextSecondary;
    // Starts without a key; UpdateLanguageName sets it once the loaded language is known.
    value.AddBehaviour<LocalizedText>();
    _languageValue = &value;

    AddSocialButtons(content, listWidth);

    Node& achievements = AddListButton(
        content, kButtonAchievementsPanelName, "tid.options.achievements_panel",
        [this] {
            if (_actions.openAchievements) _actions.openAchievements();
        },
        PopupWidgets::ButtonStyle::Secondary, listWidth);
    AddIcon(achievements, "UI/Book", Palette::kGold);

    AddTipJar(content, listWidth);

    Node& debug = AddListButton(
        content, kButtonDebugName, "tid.options.debug",
        [this] {
            if (_actions.openDebug) _actions.openDebug();
        },
        PopupWidgets::ButtonStyle::Secondary, listWidth);
    AddIcon(debug, "UI/Sliders", Palette::kTextSecondary);
    // Hidden until ShowOptions finds the debug setting on or the credits are tapped often enough.
    debug.SetActive(false);
    _debug = &debug;

    Node& credits = PopupWidgets::AddText(content, kCreditsName, "", kCreditsSize, false);
    // A provisional height: LocalizeCredits replaces it with the estimated height of the actual
    // text.
    credits.rect.sizeDelta = {0, kRowHeight};
    credits.graphic->color = Palette::kTextSecondary;
    _txtCredits = &credits;
    // The hidden way into the debug panel: ten taps on the credits show its entry at once.
    DebugButton::Create(credits, [this] {
        if (!_debug || _debug->ActiveSelf()) return;
        _debug->SetActive(true);
        // The new entry makes the list longer, which can turn a centred list into a scrolling one.
        UpdateScrollView();
    });
}

// `flip` is the method a tap on the row runs; the whole row is the button, not just the switch
// picture. The picture starts as off and shows the real value only after UpdateToggles.
UIToggle* OptionsMenu::AddSwitch(Node& content, const char* name, const char* tid,
                                 void (OptionsMenu::*flip)()) {
    Node& row = PopupWidgets::AddListRow(content, name, kRowHeight);
    Button tap;
    tap.AddTapListener([this, flip] { (this->*flip)(); });
    row.button = std::move(tap);

    // The method passed in also identifies the row: only the drag and drop switch gets a help
    // button.
    const bool withHelp = flip == &OptionsMenu::ToggleDragAndDrop;
    // For a list 368 wide the label gets 368 - 32 - 96 - 8 = 232, and 44 + 8 less, 180, where the
    // help button needs its place too.
    const float labelWidth =
        _width - 2 * kRowInset - kSwitchWidth - 8 - (withHelp ? kHelpSize + 8 : 0.0f);
    Node& label =
        PopupWidgets::AddLocalizedText(row, std::string(name) + "Label", tid, kLabelSize, false);
    PopupWidgets::Place(label, {0, 0.5f}, {0, 0.5f}, {kRowInset, 0}, {labelWidth, kRowHeight});
    label.graphic->align = TextAlign::Left;

    Node& picture = row.CreateChild(std::string(name) + "Image");
    PopupWidgets::Place(picture, {1, 0.5f}, {1, 0.5f}, {-kRowInset + 4, 0},
                        {kSwitchWidth, kSwitchHeight});
    picture.graphic = Graphic::Picture(UIToggle::kDefaultOff);

    if (withHelp) {
        Node& help = row.CreateChild(kButtonDragAndDropHelpName);
        // Counted from the row's right edge: the switch ends at -12 and begins at -108, and the
        // help button ends 8 further left, at -116.
        PopupWidgets::Place(help, {1, 0.5f}, {1, 0.5f}, {-kRowInset + 4 - kSwitchWidth - 8, 0},
                            {kHelpSize, kHelpSize});
        // A corner radius of half the size makes the square panel a circle.
        help.graphic = Graphic::Panel(PopupWidgets::kRaisedColor, kHelpSize / 2,
                                      PopupWidgets::kPanelBorderColor, 2);
        Button b;
        b.AddTapListener([this] { ShowDragAndDropExplanation(); });
        help.button = std::move(b);
        Node& icon = help.CreateChild(std::string(kButtonDragAndDropHelpName) + "Icon");
        PopupWidgets::Stretch(icon, 8);
        icon.graphic = Graphic::Picture("UI/Help", Palette::kAccent);
    }

    auto& toggle = row.AddBehaviour<UIToggle>();
    toggle.SetImage(&picture);
    return &toggle;
}

// Adds the login button and the pair of game service buttons as neighbours in the list.
// UpdateSocialButtons shows one or the other, so the list never holds both at once after the panel
// has been shown.
void OptionsMenu::AddSocialButtons(Node& content, float width) {
    // The service's own name, which is not translated; filled when shown.
    Node& title = PopupWidgets::AddText(content, kSocialTitleName, "", kCreditsSize, true);
    title.rect.sizeDelta = {0, kSocialTitleHeight};
    title.graphic->align = TextAlign::Left;
    title.graphic->color = Palette::kTextSecondary;
    _socialTitle = &title;

    Node& login = AddListButton(
        content, kButtonSocialLoginName, "", [this] { OnSocialLogin(); },
        PopupWidgets::ButtonStyle::Primary, width);
    AddIcon(login, "UI/Leaderboard", PopupWidgets::kDarkTextColor);
    _socialLogin = &login;

    // Stacked, each as wide as the list: the names of both are long in some languages.
    Node& actions = AddRow(content, kSocialActionsName, 2 * kButtonHeight + kSpacing);
    Node& achievements = AddListButton(
        actions, kButtonAchievementsName, "tid.options.achievements", [this] { OnAchievements(); },
        PopupWidgets::ButtonStyle::Secondary, width);
    // This button is fixed to the top of the row and the next one to its bottom. The row is two
    // buttons and one spacing high, which leaves a gap of 12 between them.
    PopupWidgets::Place(achievements, {0.5f, 0}, {0.5f, 0}, {0, 0}, {width, kButtonHeight});
    AddIcon(achievements, "UI/Trophy", {1, 1, 1, 1});
    Node& leaderboards = AddListButton(
        actions, kButtonLeaderboardsName, "tid.options.leaderboards", [this] { OnLeaderboards(); },
        PopupWidgets::ButtonStyle::Secondary, width);
    PopupWidgets::Place(leaderboards, {0.5f, 1}, {0.5f, 1}, {0, 0}, {width, kButtonHeight});
    AddIcon(leaderboards, "UI/Leaderboard", Palette::kAccent);
    actions.SetActive(false);
    _socialActions = &actions;
}

// The button and the thanks bubble share one row of their own. The button is anchored on the left,
// so when SetBubbleShown narrows it, the space comes free on the right, where the bubble sits.
void OptionsMenu::AddTipJar(Node& content, float width) {
    Node& row = AddRow(content, "OptionsTipJarRow", kButtonHeight);
    _tipJarRow = &row;
    Node& button = AddListButton(
        row, kButtonTipJarName, "tid.options.tip_jar", [this] { OnTipJar(); },
        PopupWidgets::ButtonStyle::Secondary, width);
    PopupWidgets::Place(button, {0, 0.5f}, {0, 0.5f}, {0, 0}, {width, kButtonHeight});
    AddIcon(button, "UI/Heart", {1, 1, 1, 1});
    _buttonTipJar = &button;

    Node& bubble = row.CreateChild(kThankYouBubbleName);
    // The pivot is the bubble's centre, so it grows from its middle when animated. Moving it in by
    // half its width, 64, puts its right edge on the row's edge.
    PopupWidgets::Place(bubble, {1, 0.5f}, {0.5f, 0.5f}, {-kBubbleSize.x / 2, 0}, kBubbleSize);
    bubble.graphic = Graphic::Picture("UI/ThankYouBubble");
    Node& heart = bubble.CreateChild(kHeartName);
    PopupWidgets::Place(heart, {0.5f, kHeartCentreY}, {0.5f, 0.5f}, {0, 0},
                        {kHeartSize, kHeartSize});
    heart.graphic = Graphic::Picture("UI/Heart");
    bubble.SetActive(false);
    _imgDialog = &bubble;
    _imgHeart = &heart;
}

// --- Showing --------------------------------------------------------------------------------

void OptionsMenu::OnEnable() {
    if (!_built) return;
    AddPurchaseListener();
    ShowOptions();
}

void OptionsMenu::OnDisable() {
    RemovePurchaseListener();
}

// Covers a panel that is destroyed without being disabled first. After OnDisable has run, this
// second removal finds no listener and does nothing.
void OptionsMenu::OnDestroy() {
    RemovePurchaseListener();
}

void OptionsMenu::AddPurchaseListener() {
    Services* services = LiveServices();
    // A listener already held is kept, so enabling twice, as Build may cause, does not thank the
    // player twice for one purchase.
    if (!services || _purchaseListener) return;
    // Removed whenever the panel is hidden or destroyed, so `this` outlives every call.
    _purchaseListener = services->IAP().AddPurchaseListener([this] { OnIAPSuccess(); });
}

void OptionsMenu::RemovePurchaseListener() {
    if (!_purchaseListener) return;
    // When the services are already gone there is nothing to unregister from, but the handle is
    // still cleared below.
    if (Services* services = LiveServices())
        services->IAP().RemovePurchaseListener(*_purchaseListener);
    _purchaseListener.reset();
}

// Refreshes everything that may have changed while the panel was hidden. Texts, visible rows and
// the bubble come first, because each affects the height that UpdateScrollView measures.
void OptionsMenu::ShowOptions() {
    Services* services = LiveServices();
    if (!_built || !services) return;
    UpdateToggles();
    UpdateSocialButtons();
    // The stored setting decides at each showing, so an entry revealed by taps disappears again
    // here unless that setting is on.
    if (_debug) _debug->SetActive(services->settings.GetValueBool(Setting::Debug));
    LocalizeCredits();
    UpdateLanguageName();
    // Whether the bubble is shown changes the height of its row, so it is decided before the
    // scrolling is; its animation starts after.
    const bool donated = services->settings.GetValueInt(Setting::Donations) != 0;
    if (_imgDialog && _imgHeart) {
        // Hidden first in any case: that ends a heartbeat still running from before, so a
        // second showing never runs two.
        SetBubbleShown(false);
        if (donated) SetBubbleShown(true);
    }
    UpdateScrollView();
    if (donated && _imgDialog && _imgHeart) AnimateDialog();
}

// Redraws all five switches from the settings, not from the switch that was tapped, so a switch
// cannot drift from the stored value.
void OptionsMenu::UpdateToggles() {
    Services* services = LiveServices();
    if (!services) return;
    const GameSettings& settings = services->settings;
    UpdateToggle(_toggleMusic, settings, Setting::MusicActive);
    UpdateToggle(_toggleSoundFX, settings, Setting::SoundActive);
    UpdateToggle(_toggleAnimations, settings, Setting::AnimationsActive);
    UpdateToggle(_toggleDragAndDrop, settings, Setting::DragAndDrop);
    UpdateToggle(_toggleCapFPS, settings, Setting::CapFPS);
}

void OptionsMenu::UpdateToggle(UIToggle* toggle, const GameSettings& settings, Setting setting) {
    if (toggle) toggle->SetActive(settings.GetValueBool(setting));
}

void OptionsMenu::UpdateSocialButtons() {
    Services* services = LiveServices();
    if (!services || !_socialLogin || !_socialActions) return;
    const std::string& platformName = services->platform.screen.platformName;
    const bool signedIn = services->platform.gameServices.IsAuthenticated();
    // Exactly one of the two is visible: the game service buttons when signed in, the login button
    // when not. This changes the height of the list, which ShowOptions measures afterwards.
    _socialActions->SetActive(signedIn);
    _socialLogin->SetActive(!signedIn);
    // The login button names the platform's own service: Google Play where SocialUtils recognises
    // it, Game Center on every other platform.
    PopupWidgets::SetLabelTid(*_socialLogin, SocialUtils::IsGooglePlay(platformName)
                                                 ? "tid.options.google_play"
                                                 : "tid.options.game_center");
    if (_socialTitle && _socialTitle->graphic) {
        _socialTitle->graphic->text = SocialUtils::SocialNetworkName(platformName);
    }
}

// The text is put together here and not by a LocalizedText, because it has values filled in. It
// therefore has to be rebuilt when the language changes.
void OptionsMenu::LocalizeCredits() {
    Services* services = LiveServices();
    if (!_txtCredits || !services) return;
    LocalizationManager& localization = services->Localization();
    const std::string text =
        localization.TranslateFormat("tid.options.credits", kSpecialThanks, kCreditsAudio,
                                     kCreditsTesters) +
        "\n\n" +
        localization.TranslateFormat("tid.options.version", CREWROLL_VERSION, kBuildNumber);
    _txtCredits->graphic->text = text;
    // The height is estimated for the list's width, as translations wrap differently. The caller
    // has to update the scroll view afterwards.
    _txtCredits->rect.sizeDelta.y = PopupWidgets::EstimateTextHeight(text, _width, kCreditsSize);
}

void OptionsMenu::UpdateLanguageName() {
    Services* services = LiveServices();
    if (!_languageValue || !services) return;
    const std::string& code = services->Localization().LoadedLanguage();
    // With no language loaded yet the label keeps what it shows; otherwise a code such as "en"
    // gives the key "tid.language.en".
    if (code.empty()) return;
    if (auto* label = _languageValue->GetBehaviour<LocalizedText>()) {
        label->SetTid("tid.language." + code);
    }
}

void OptionsMenu::OnLanguageChanged() {
    LocalizeCredits();
    UpdateLanguageName();
    // A hidden panel skips the layout, since ShowOptions does it when the panel is next enabled.
    if (GetNode().ActiveInHierarchy()) UpdateScrollView();
}

// Adds up the heights of the visible children and the gaps between them, without the column's
// padding. Three rows of 60 give 180 + 2 * 12 = 204. Hidden or destroyed children count neither as
// height nor as a gap, and a single child has no gap.
void OptionsMenu::MeasureContent() {
    _height = 0;
    if (!_content) return;
    int shown = 0;
    for (const auto& child : _content->Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed()) continue;
        _height += child->Size().y;
        ++shown;
    }
    if (shown > 1) _height += kSpacing * static_cast<float>(shown - 1);
}

float OptionsMenu::ScrollViewHeight() const {
    return _scrollView ? _scrollView->Size().y : 0;
}

// The padding set by UpdateScrollView if there is one, otherwise the column's ordinary padding.
float OptionsMenu::TopPadding() const {
    if (!_content || !_content->layoutGroup) return 0;
    return _content->layoutGroup->paddingStart.value_or(_content->layoutGroup->padding);
}

// Picks between two layouts by the space left over. A list that overflows by more than the
// threshold starts at its normal padding and scrolls. One that fits, or nearly fits, stands still
// and is centred: a view of 600 with 500 of content has 100 to spare and starts 50 down.
void OptionsMenu::UpdateScrollView() {
    if (!_scrollView || !_content || !_content->layoutGroup) return;
    MeasureContent();
    const float spare = ScrollViewHeight() - _height;
    LayoutGroup& column = *_content->layoutGroup;
    if (spare < -kScrollThreshold) {
        // Drops the centring left from an earlier, shorter list, so that a scrolling one starts at
        // its top.
        column.paddingStart.reset();
        _scroller.SetScrollEnabled(true);
    } else {
        // Truncated, then halved by integer division: -15 gives -7.
        column.paddingStart = static_cast<float>(static_cast<int>(spare) / 2);
        _scroller.SetScrollEnabled(false);
    }
    if (Engine* engine = GetNode().GetEngine()) engine->RebuildLayout();
    // The content's height changed with the layout; keep the offset inside it.
    _scroller.SetScroll(_scroller.Scroll());
}

// --- Switches -------------------------------------------------------------------------------

bool OptionsMenu::FlipSetting(Setting setting) {
    Services* services = LiveServices();
    if (!services) return false;
    // Returns the value after the flip, which ToggleMusic passes on; the other switches ignore it
    // and read the settings again.
    const bool value = services->settings.ToggleValue(setting);
    AudioMaster::Play(GetEngine(), AudioMaster::SoundId::Click);
    return value;
}

void OptionsMenu::ToggleMusic() {
    if (!LiveServices()) return;
    const bool on = FlipSetting(Setting::MusicActive);
    // The setting alone does not reach the music that is playing, so the audio master is told the
    // new value when there is one.
    if (AudioMaster* audio = LiveServices()->audioMaster) audio->SetMusicActive(on);
    UpdateToggles();
}

void OptionsMenu::ToggleSoundFX() {
    if (!LiveServices()) return;
    FlipSetting(Setting::SoundActive);
    UpdateToggles();
}

void OptionsMenu::ToggleAnimations() {
    if (!LiveServices()) return;
    FlipSetting(Setting::AnimationsActive);
    UpdateToggles();
}

void OptionsMenu::ToggleDragAndDrop() {
    if (!LiveServices()) return;
    FlipSetting(Setting::DragAndDrop);
    UpdateToggles();
}

void OptionsMenu::ToggleCapFPS() {
    if (!LiveServices()) return;
    FlipSetting(Setting::CapFPS);
    UpdateToggles();
    // Comes after the flip because ApplyFPSSettings reads the stored value; the new rate applies
    // at once.
    ApplyFPSSettings(GetEngine());
}

// --- Game services --------------------------------------------------------------------------

void OptionsMenu::OnSocialLogin() {
    Services* services = LiveServices();
    if (!services) return;
    // The sign-in answer can come after the panel is destroyed. The callback holds only a weak
    // reference to the panel's token and tests it before using `this`.
    std::weak_ptr<bool> alive = _alive;
    services->platform.gameServices.Authenticate([this, alive](bool success) {
        // An answer for a panel that is gone is dropped; the menu signs in again at launch.
        if (!success || alive.expired()) return;
        // Looked up again instead of captured: the services found at the tap may be gone by the
        // time the answer comes.
        Services* live = LiveServices();
        if (!live) return;
        live->settings.SetValue(Setting::SocialAuthenticated, true);
        live->Achievements().SyncAchievements();
        // Swaps the login button for the game service buttons. A hidden panel is left alone and
        // refreshes itself when next enabled.
        if (GetNode().ActiveInHierarchy()) ShowOptions();
    });
}

// Runs `show` at once when the player is signed in, and otherwise only after a successful sign-in.
// After a failed one, or when the panel has gone in the meantime, `show` is dropped without a
// message.
void OptionsMenu::SocialAuthenticateAndShow(std::function<void()> show) {
    Services* services = LiveServices();
    if (!services) return;
    IGameServices& gameServices = services->platform.gameServices;
    if (gameServices.IsAuthenticated()) {
        show();
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    gameServices.Authenticate([this, alive, show = std::move(show)](bool success) {
        if (!success || alive.expired()) return;
        Services* live = LiveServices();
        if (!live) return;
        // Records the successful sign-in, just as the login button does, whichever button led to
        // it.
        live->settings.SetValue(Setting::SocialAuthenticated, true);
        show();
        live->Achievements().SyncAchievements();
    });
}

void OptionsMenu::OnAchievements() {
    Services* services = LiveServices();
    if (!services) return;
    IGameServices& gameServices = services->platform.gameServices;
    // The action captures the game services themselves and not the panel. They belong to the
    // platform and must still exist when a delayed sign-in answers.
    SocialAuthenticateAndShow([&gameServices] { gameServices.ShowAchievementsUI(); });
}

void OptionsMenu::OnLeaderboards() {
    Services* services = LiveServices();
    if (!services) return;
    IGameServices& gameServices = services->platform.gameServices;
    SocialAuthenticateAndShow([&gameServices] { gameServices.ShowLeaderboardUI(); });
}

// --- Popups ---------------------------------------------------------------------------------

void OptionsMenu::ChangeLanguage() {
    PopupController* popups = Popups();
    if (!popups) return;
    if (auto* popup = popups->ShowPopup<PopupSelectLanguage>(PopupPaths::SelectLanguage)) {
        popup->Init(*popups);
    }
}

void OptionsMenu::ShowDragAndDropExplanation() {
    if (PopupController* popups = Popups()) {
        // The empty action means that confirming does nothing: the popup serves only as an
        // explanation.
        popups->ShowPopupYesNo(PopupWidgets::Translate(GetNode(), "tid.options.drag_drop_help"),
                               {});
    }
}

void OptionsMenu::OnTipJar() {
    PopupController* popups = Popups();
    if (!popups) return;
    std::weak_ptr<bool> alive = _alive;
    // The purchase starts only from the popup's action, so a tap on the button alone buys nothing.
    // The token is tested because the popup belongs to the controller and not to this panel.
    popups->ShowPopupYesNo(PopupWidgets::Translate(GetNode(), "tid.tipjar.text"), [this, alive] {
        if (!alive.expired()) DoPurchaseTipJar();
    });
}

void OptionsMenu::DoPurchaseTipJar() {
    Services* services = LiveServices();
    if (!services) return;
    // A returned code means failure and is shown to the player. No code means only that there is
    // no error to report: the thanks come separately, through the purchase listener.
    std::optional<std::string> code = services->IAP().PurchaseTipJar();
    if (!code) return;
    if (PopupController* popups = Popups()) {
        popups->ShowPopupYesNo("Error!\nCode: " + *code + "\nPlease try again later!", {});
    }
}

// --- Tip jar thanks -------------------------------------------------------------------------

void OptionsMenu::OnIAPSuccess() {
    // A bubble already on screen is left as it is, so another purchase neither restarts its
    // entrance nor starts a second heartbeat.
    if (!_imgDialog || !_imgHeart || _imgDialog->ActiveSelf()) return;
    SetBubbleShown(true);
    UpdateScrollView();
    AnimateDialog();
}

// Changes the row's height, the button's width and the bubble together so that they never overlap.
// In a list 368 wide the button shrinks to 368 - 128 - 12 = 228 and the row becomes 96 high.
// Hiding restores the plain button. The caller must update the scroll view afterwards.
void OptionsMenu::SetBubbleShown(bool shown) {
    if (!_imgDialog) return;
    _imgDialog->SetActive(shown);
    if (_tipJarRow) _tipJarRow->rect.sizeDelta.y = shown ? kBubbleSize.y : kButtonHeight;
    if (_buttonTipJar) {
        _buttonTipJar->rect.sizeDelta.x = shown ? _width - kBubbleSize.x - kBubbleGap : _width;
    }
}

void OptionsMenu::AnimateDialog() {
    _imgDialog->scale = {0, 0, 0};
    _imgHeart->scale = {0, 0, 0};
    auto sequence = std::make_unique<AnimationSequence>();
    sequence->Add<AnimationDelay>(kDialogDelay)
        .Add<AnimationScaleTo>(kDialogScaleTime, 1.0f)
        .Add<AnimationDelay>(kHeartDelay)
        .Add<AnimationCallback>([this] { AnimateHeart(); });
    AnimationTarget::Of(*_imgDialog).RunAnimation(std::move(sequence));
}

void OptionsMenu::AnimateHeart() {
    // Endless: the beat starts itself again. Hiding the bubble (the heart's parent) ends it
    // without running the callback.
    auto sequence = std::make_unique<AnimationSequence>();
    // The same first step serves two cases: on the first run the heart grows from 0 to 1, on later
    // ones it relaxes from 1.3 to 1. One round takes 0.2 + 2.0 + 0.1 = 2.3 seconds.
    sequence->Add<AnimationScaleTo>(kHeartRelaxTime, 1.0f)
        .Add<AnimationDelay>(kHeartRestTime)
        .Add<AnimationScaleTo>(kHeartBeatTime, kHeartBeatScale)
        .Add<AnimationCallback>([this] { AnimateHeart(); });
    AnimationTarget::Of(*_imgHeart).RunAnimation(std::move(sequence));
}

// --- Helpers --------------------------------------------------------------------------------

Services* OptionsMenu::LiveServices() const {
    Engine* engine = GetNode().GetEngine();
    // Null when the node has no engine or the engine has no game context, for example during
    // teardown. Both are tested before Services::Of is called, and callers take null as a reason
    // to do nothing.
    return engine && engine->GameContext() ? &Services::Of(*engine) : nullptr;
}

// Null both without services and in a scene that has no popup controller, so callers need just one
// check.
PopupController* OptionsMenu::Popups() const {
    Services* services = LiveServices();
    return services ? services->popupController : nullptr;
}
