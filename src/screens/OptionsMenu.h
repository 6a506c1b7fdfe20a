#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "persistence/GameSettings.h"
#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "services/IAPManager.h"
#include "ui/VerticalScroller.h"

class Engine;
class Node;
class PopupController;
class PopupTemplates;
class Services;
class UIToggle;

// The options panel of the menu scene: the player's switches, the game services, the
// language, the tip jar, the debug entry and the credits. It keeps no state of its own: every
// time it is shown it rebuilds its view from the settings and the platform's sign-in state.
class OptionsMenu : public Behaviour {
public:
    static constexpr const char* kNodeName = "PanelOptions";
    static constexpr const char* kTitleName = "OptionsTitle";
    static constexpr const char* kScrollName = "OptionsScrollView";
    static constexpr const char* kContentName = "OptionsScrollViewContent";
    // The switches: each is a row that flips its setting when tapped; its picture is the
    // row's name followed by "Image".
    static constexpr const char* kToggleMusicName = "ToggleMusic";
    static constexpr const char* kToggleSoundFXName = "ToggleSoundFX";
    static constexpr const char* kToggleAnimationsName = "ToggleAnimations";
    static constexpr const char* kToggleDragAndDropName = "ToggleDragAndDrop";
    static constexpr const char* kToggleCapFPSName = "ToggleCapFPS";
    static constexpr const char* kButtonDragAndDropHelpName = "OptionsButtonDragAndDropHelp";
    static constexpr const char* kButtonLanguageName = "OptionsButtonLanguage";
    // The current language's own name, on the language button.
    static constexpr const char* kLanguageValueName = "OptionsLanguageValue";
    // The game services' name above their buttons.
    static constexpr const char* kSocialTitleName = "OptionsSocialTitle";
    static constexpr const char* kButtonSocialLoginName = "OptionsButtonSocialLogin";
    static constexpr const char* kSocialActionsName = "OptionsSocialActions";
    static constexpr const char* kButtonAchievementsName = "OptionsButtonAchievements";
    static constexpr const char* kButtonLeaderboardsName = "OptionsButtonLeaderboards";
    // The game's own list of achievements (a panel of the menu scene).
    static constexpr const char* kButtonAchievementsPanelName = "OptionsButtonAchievementsPanel";
    static constexpr const char* kButtonTipJarName = "OptionsButtonTipJar";
    static constexpr const char* kThankYouBubbleName = "ThankYouBubble";
    static constexpr const char* kHeartName = "ThankYouHeart";
    static constexpr const char* kButtonDebugName = "OptionsButtonDebug";
    static constexpr const char* kCreditsName = "OptionsCredits";
    static constexpr const char* kButtonCloseName = "OptionsButtonClose";

    // The options' content scrolls only when it is taller than the view by more than this;
    // a little overflow is centred instead.
    static constexpr float kScrollThreshold = 20;

    // Fixed lists of names for the credits.
    static constexpr const char* kSpecialThanks =
        "Marta Vidal, Oriol Puig, Hana Sato, Ibrahim Okoye";
    static constexpr const char* kCreditsAudio = "Lucía Ferrer, Tomás Lindqvist";
    static constexpr const char* kCreditsTesters =
        "Núria Soler, Pau Riera, Aiko Tanaka, Elias Brandt";
    // The build number shown with the version.
    static constexpr const char* kBuildNumber = "77";

    // What the panel's buttons ask of the menu around it.
    struct Actions {
        std::function<void()> close;
        std::function<void()> openDebug;
        std::function<void()> openAchievements;
    };

    // Builds the panel's content inside `panel`, `size` in layout units.
    static OptionsMenu& Build(Node& panel, Vec2 size, Actions actions);
    // The popups the options open (the language choice).
    static void RegisterPopups(PopupTemplates& templates);
    // With the frame-rate cap on, 30 frames per second without vertical sync; else the
    // screen's refresh rate with vertical sync.
    static void ApplyFPSSettings(Engine& engine);

    explicit OptionsMenu(Actions actions) : _actions(std::move(actions)) {}

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The showing steps: switches, game services, debug entry, credits, scrolling and the
    // thank-you bubble, all from the settings and the sign-in state.
    void ShowOptions();
    void UpdateToggles();
    static void UpdateToggle(UIToggle* toggle, const GameSettings& settings,
                             GameSettings::Setting setting);
    // Fills the credits with the current translations, the names and the version.
    void LocalizeCredits();
    // After a language change: the credits, the language's name and the scrolling again.
    void OnLanguageChanged();

    void ToggleMusic();
    void ToggleSoundFX();
    void ToggleAnimations();
    void ToggleDragAndDrop();
    void ToggleCapFPS();
    void OnSocialLogin();
    void OnAchievements();
    void OnLeaderboards();
    void OnTipJar();
    void ChangeLanguage();
    void ShowDragAndDropExplanation();
    // A tip-jar purchase completed (Donations already counts it): the thank-you bubble.
    void OnIAPSuccess();

    // What the showing steps decided, for tests.
    float ContentHeight() const { return _height; }
    float ScrollViewHeight() const;
    float TopPadding() const;
    bool CanScroll() const { return _scroller.MaxScroll() > 0; }
    Node* Bubble() const { return _imgDialog; }
    Node* Heart() const { return _imgHeart; }
    Node* Credits() const { return _txtCredits; }

private:
    void BuildContent(Node& panel, Vec2 size);
    UIToggle* AddSwitch(Node& content, const char* name, const char* tid,
                        void (OptionsMenu::*flip)());
    void AddSocialButtons(Node& content, float width);
    void AddTipJar(Node& content, float width);
    // Flips `setting`, clicks (after the flip, so turning sound off is silent) and returns the
    // new value.
    bool FlipSetting(GameSettings::Setting setting);
    void UpdateSocialButtons();
    void UpdateLanguageName();
    // Scrolls only when the content overflows the view by more than kScrollThreshold; else
    // centres it with the top padding.
    void UpdateScrollView();
    void MeasureContent();
    // The bubble with its heart beside the tip-jar button, or neither.
    void SetBubbleShown(bool shown);
    void DoPurchaseTipJar();
    // Signs in first when needed, then runs `show` (a platform screen).
    void SocialAuthenticateAndShow(std::function<void()> show);
    void AnimateDialog();
    void AnimateHeart();
    void AddPurchaseListener();
    void RemovePurchaseListener();
    PopupController* Popups() const;
    // The services of the live scene, or null outside one.
    Services* LiveServices() const;

    Actions _actions;
    Node* _scrollView = nullptr;
    Node* _content = nullptr;
    VerticalScroller _scroller;
    Node* _socialTitle = nullptr;
    Node* _socialLogin = nullptr;
    Node* _socialActions = nullptr;
    Node* _debug = nullptr;
    Node* _languageValue = nullptr;
    UIToggle* _toggleMusic = nullptr;
    UIToggle* _toggleSoundFX = nullptr;
    UIToggle* _toggleAnimations = nullptr;
    UIToggle* _toggleDragAndDrop = nullptr;
    UIToggle* _toggleCapFPS = nullptr;
    Node* _imgDialog = nullptr;
    Node* _imgHeart = nullptr;
    Node* _txtCredits = nullptr;
    Node* _tipJarRow = nullptr;
    Node* _buttonTipJar = nullptr;
    float _width = 0;
    float _height = 0;
    bool _built = false;
    std::optional<IAPManager::ListenerId> _purchaseListener;
    // Answers of the game services can arrive after this panel is gone; they check this.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
