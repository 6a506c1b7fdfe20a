/*
 * Builds the instruction strip, fades it in, passes its button taps on and fades it out again.
 * Create wires all child nodes before Show runs; the caller then sets the text, picture and cancel
 * callback. The focus switch writes straight to the game settings, so whoever deals damage reads
 * the choice there and not from the prompt. Once Close sets _closing, both buttons are dead and
 * the node is on its way to destruction.
 */
#include "game/popups/SelectionPrompt.h"

#include "game/TutorialGates.h"
#include "persistence/GameSettings.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/AudioMaster.h"
#include "services/Services.h"
#include "ui/AnimationCallback.h"
#include "ui/AnimationFadeTo.h"
#include "ui/AnimationSequence.h"
#include "ui/AnimationTarget.h"
#include "ui/PopupWidgets.h"
#include "ui/UIToggle.h"

namespace {
constexpr float kImageSize = 72;
constexpr float kMargin = 12;
constexpr float kCancelWidth = 130;
constexpr float kToggleSize = 44;
constexpr float kToggleRowWidth = 360;
constexpr float kToggleLabelSize = 18;
}  // namespace

Behaviour* SelectionPrompt::BuildTemplate(Node& holder) {
    return &Create(holder);
}

SelectionPrompt& SelectionPrompt::Create(Node& holder) {
    Node& root = holder.CreateChild(kNodeName);
    PopupWidgets::Stretch(root);
    Graphic panel;
    panel.color = PopupWidgets::kPanelColor;
    panel.cornerRadius = PopupWidgets::kButtonCornerRadius;
    panel.outline = PopupWidgets::kAccentColor;
    panel.outlineWidth = 2;
    root.graphic = panel;
    // A button that is never pressed: a tap on the strip does not reach the dice beneath.
    Button blocker;
    blocker.interactable = false;
    root.button = blocker;
    auto& prompt = root.AddBehaviour<SelectionPrompt>();

    // The upper place is still inside the strip: a picture above it would cover what lies
    // there (the ship panel) and leave the strip's own corner empty.
    Node& upper = root.CreateChild("BackgroundUpperPositionPholder");
    PopupWidgets::Place(upper, {0, 0}, {0, 0}, {kMargin, kMargin}, {kImageSize, kImageSize});
    prompt.BackgroundUpperPositionPholder = &upper;

    Node& image = root.CreateChild(kBackgroundName);
    PopupWidgets::Place(image, {0, 0.5f}, {0, 0.5f}, {kMargin, 0}, {kImageSize, kImageSize});
    Graphic picture;
    picture.kind = Graphic::Kind::Image;
    picture.raycastTarget = false;
    image.graphic = picture;
    prompt.Background = &image;

    Node& text = PopupWidgets::AddText(root, kTextName, "", PopupWidgets::kBodySize, true);
    text.rect.anchorMin = {0, 0};
    text.rect.anchorMax = {1, 1};
    text.rect.pivot = {0, 0.5f};
    text.rect.anchoredPosition = {kImageSize + 2 * kMargin, 0};
    // The anchors span the strip, so these sizes are subtracted from it. The text starts at 72 + 2
    // * 12 = 96 and is 72 + 130 + 4 * 12 = 250 narrower than the strip, which leaves 154 on the
    // right: the cancel button's 130 and a margin on each side.
    text.rect.sizeDelta = {-(kImageSize + kCancelWidth + 4 * kMargin), -2 * kMargin};
    prompt.Text = &text;

    Vec2 cancelSize{kCancelWidth, PopupWidgets::kSecondaryButtonHeight};
    // The listener may hold a reference to the prompt because the button is a child of the
    // prompt's own node and goes away with it.
    Node& cancel = PopupWidgets::AddButton(
        root, kButtonCancelName, "tid.cancel", [&prompt] { prompt.OnCancelPressed(); },
        PopupWidgets::ButtonStyle::Secondary, cancelSize);
    PopupWidgets::Place(cancel, {1, 0.5f}, {1, 0.5f}, {-kMargin, 0}, cancelSize);
    prompt.ButtonCancel = &cancel;

    // The focus switch sits in the strip's bottom-right corner, under the cancel button: inside
    // the strip it covers neither the instruction nor the ship panel above.
    Node& container = root.CreateChild(kToggleContainerName);
    PopupWidgets::Place(container, {1, 1}, {1, 1}, {-kMargin, -kMargin},
                        {kToggleRowWidth, kToggleSize});
    Node& toggle = container.CreateChild(kToggleName);
    PopupWidgets::Place(toggle, {1, 0.5f}, {1, 0.5f}, {0, 0}, {kToggleSize * 1.6f, kToggleSize});
    Button toggleButton;
    toggleButton.AddTapListener([&prompt] { prompt.ToggleFocusDamage(); });
    toggle.button = toggleButton;
    Graphic toggleArea;
    toggleArea.color = {0, 0, 0, 0};
    toggle.graphic = toggleArea;
    prompt._toggle = &toggle.AddBehaviour<UIToggle>();
    Node& label =
        PopupWidgets::AddLocalizedText(container, "ToggleFocusDamageLabel",
                                       "tid.interaction.focus_damage", kToggleLabelSize, false);
    label.graphic->align = TextAlign::Right;
    label.graphic->wrap = false;
    // The label takes what the switch leaves of the row: 360 - 44 * 1.6 - 8 = 281.6.
    PopupWidgets::Place(label, {0, 0.5f}, {0, 0.5f}, {0, 0},
                        {kToggleRowWidth - kToggleSize * 1.6f - 8, kToggleSize});
    prompt.ToggleContainer = &container;

    // Must come last: Show uses ButtonCancel, ToggleContainer and _toggle without null checks.
    prompt.Show();
    return prompt;
}

// Without an engine, a game context or a tutorial manager nothing is forbidden. The context is
// checked before the services are looked up.
bool SelectionPrompt::TutorialAllows(const std::string& name) const {
    Engine* engine = GetNode().GetEngine();
    TutorialGates* tutorial =
        engine && engine->GameContext() ? Services::Of(*engine).tutorialManager : nullptr;
    return !tutorial || tutorial->IsButtonAllowed(name);
}

// Sets the starting look: cancel is hidden if the tutorial forbids it, and the switch row stays
// hidden until SetToggleVisible asks for it. The switch itself already takes the saved setting, or
// off without a game context, so it is right when the row appears.
void SelectionPrompt::Show() {
    ButtonCancel->SetActive(TutorialAllows(kButtonCancelName));
    ToggleContainer->SetActive(false);
    Engine* engine = GetNode().GetEngine();
    bool focus = engine && engine->GameContext() &&
                 Services::Of(*engine).settings.GetValueBool(GameSettings::Setting::FocusDamage);
    _toggle->SetActive(focus);
    // Starts from fully transparent, so that the fade to 1 has something to do.
    GetNode().opacity = 0.0f;
    AnimationTarget::Of(GetNode()).Run<AnimationFadeTo>(kFadeInDuration, 1.0f);
}

// The text is also kept in _textShown, so TextShown answers even if the text node has no graphic.
void SelectionPrompt::SetText(const std::string& text) {
    _textShown = text;
    if (Text && Text->graphic) Text->graphic->text = text;
}

void SelectionPrompt::SetImage(const std::string& image) {
    if (Background && Background->graphic) Background->graphic->image = image;
}

// The text's height offset is -24 without the switch and -24 - 88 = -112 with it. As the pivot is
// at half height, the extra 88 comes off as 44 at the top and 44 at the bottom, the height of the
// switch row.
void SelectionPrompt::SetToggleVisible(bool visible) {
    if (ToggleContainer) ToggleContainer->SetActive(visible);
    // With the switch, the instruction keeps clear of its row at the bottom, and as far from
    // the top, so it stays centred.
    if (Text) Text->rect.sizeDelta.y = -2 * kMargin - (visible ? 2 * kToggleSize : 0.0f);
}

// Checks the whole hierarchy, so the switch also counts as hidden when a parent of the strip is.
bool SelectionPrompt::ToggleVisible() const {
    return ToggleContainer && ToggleContainer->ActiveInHierarchy();
}

bool SelectionPrompt::ToggleOn() const {
    return _toggle && _toggle->IsOn();
}

void SelectionPrompt::SetImageOnTop() {
    if (!Background || !BackgroundUpperPositionPholder) return;
    // Copying the whole rect works because both nodes are children of the same root and share its
    // coordinates. Nothing here moves the picture back.
    Background->rect = BackgroundUpperPositionPholder->rect;
}

// The setting is flipped first and the switch then shows the value that came back, so the two
// cannot differ after a tap. A closing prompt or a tutorial that forbids the switch leaves the
// setting alone.
void SelectionPrompt::ToggleFocusDamage() {
    if (_closing || !TutorialAllows(kToggleName)) return;
    Engine* engine = GetNode().GetEngine();
    if (!engine || !engine->GameContext()) return;
    bool focus = Services::Of(*engine).settings.ToggleValue(GameSettings::Setting::FocusDamage);
    _toggle->SetActive(focus);
}

void SelectionPrompt::OnCancelPressed() {
    if (_closing) return;
    if (Engine* engine = GetNode().GetEngine()) {
        AudioMaster::Play(*engine, AudioMaster::SoundId::Click);
    }
    // The callback usually closes this prompt (the state's unload step).
    std::function<void()> callback = _onCancel;
    // Runs a local copy, because the callback can lead to Close, which destroys a hidden prompt at
    // once, and the function must outlive its own call. No member is touched afterwards.
    if (callback) callback();
}

void SelectionPrompt::OnEnable() {
    // A prompt whose fade was cut short by hiding its panel is not left behind, invisible.
    if (_closing) GetNode().Destroy();
}

// Marks the prompt as closing before anything else, so a second call or a late tap has no effect.
// A prompt that is hidden or has no engine is destroyed directly, since it has no visible fade to
// wait for.
void SelectionPrompt::Close() {
    if (_closing) return;
    _closing = true;
    if (ButtonCancel && ButtonCancel->button) ButtonCancel->button->interactable = false;
    if (_toggle && _toggle->GetNode().button) _toggle->GetNode().button->interactable = false;
    Node& node = GetNode();
    if (!node.GetEngine() || !node.ActiveInHierarchy()) {
        node.Destroy();
        return;
    }
    // The sequence keeps the order: first the fade to 0, then the destruction. If hiding
    // interrupts it, OnEnable finishes the job.
    auto fade = std::make_unique<AnimationSequence>();
    fade->Add<AnimationFadeTo>(kFadeOutDuration, 0.0f);
    Node* self = &node;
    fade->Add<AnimationCallback>([self] { self->Destroy(); });
    AnimationTarget::Of(node).RunAnimation(std::move(fade));
}
