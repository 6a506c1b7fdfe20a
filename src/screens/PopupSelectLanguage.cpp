/*
 * Builds and runs the popup in which the player picks the game's language. BuildTemplate lays out
 * a title, one button per entry of kChoices and a close button, from top to bottom. Init must
 * follow before a tap has any effect, because both SetLanguage and Close ask the popup controller
 * it stores whether this popup is open. A choice goes to the localization service first, then to
 * the options menus of the scene, and the popup closes last.
 */
#include "screens/PopupSelectLanguage.h"

#include <vector>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "screens/OptionsMenu.h"
#include "services/LocalizationManager.h"
#include "services/Services.h"
#include "ui/PopupController.h"
#include "ui/PopupWidgets.h"

namespace {
constexpr float kWidth = 400;
constexpr float kMargin = 28;
constexpr float kTitleHeight = 44;
constexpr float kButtonWidth = kWidth - 2 * kMargin;
constexpr float kSpacing = 14;
}  // namespace

Behaviour* PopupSelectLanguage::BuildTemplate(Node& slot) {
    const float buttonHeight = PopupWidgets::kPrimaryButtonHeight;
    const float closeHeight = PopupWidgets::kSecondaryButtonHeight;
    const auto count = static_cast<float>(kChoices.size());
    // The panel grows with the number of choices: with three, the fixed parts add up to 28 + 44 +
    // 14 + 3 x 14 + 14 + 28 = 170, plus three primary button heights and the close button's
    // height.
    const float height = kMargin + kTitleHeight + kSpacing + count * (buttonHeight + kSpacing) +
                         kSpacing + closeHeight + kMargin;
    Node& panel = PopupWidgets::AddPanel(slot, kNodeName, {kWidth, height});
    auto& popup = panel.AddBehaviour<PopupSelectLanguage>();

    Node& title = PopupWidgets::AddLocalizedText(panel, kTitleName, "tid.language.title",
                                                 PopupWidgets::kHeadingSize, true);
    PopupWidgets::Place(title, {0.5f, 0}, {0.5f, 0}, {0, kMargin}, {kButtonWidth, kTitleHeight});

    float y = kMargin + kTitleHeight + kSpacing;
    for (const Choice& choice : kChoices) {
        // The click handler keeps its own copy of the code as a string, while the popup is
        // captured by reference and lives on the panel that holds the button.
        const std::string code = choice.code;
        Node& button = PopupWidgets::AddButton(
            panel, choice.buttonName, choice.tid, [&popup, code] { popup.SetLanguage(code); },
            PopupWidgets::ButtonStyle::Secondary, {kButtonWidth, buttonHeight});
        PopupWidgets::Place(button, {0.5f, 0}, {0.5f, 0}, {0, y}, {kButtonWidth, buttonHeight});
        popup._buttons.emplace_back(code, &button);
        y += buttonHeight + kSpacing;
    }
    // The loop has already left one gap after the last language, so this second one sets the close
    // button 28 units below it.
    y += kSpacing;
    Node& close = PopupWidgets::AddButton(
        panel, kButtonCloseName, "tid.close", [&popup] { popup.Close(); },
        PopupWidgets::ButtonStyle::Secondary, {kButtonWidth * 0.6f, closeHeight});
    PopupWidgets::Place(close, {0.5f, 0}, {0.5f, 0}, {0, y}, {kButtonWidth * 0.6f, closeHeight});
    return &popup;
}

void PopupSelectLanguage::Init(PopupController& popupController) {
    _popupController = &popupController;
    MarkCurrentLanguage();
}

void PopupSelectLanguage::MarkCurrentLanguage() {
    Engine* engine = GetNode().GetEngine();
    // Without a game context there are no services to ask, and the buttons keep the colours they
    // were built with.
    if (!engine || !engine->GameContext()) return;
    const std::string& current = Services::Of(*engine).Localization().LoadedLanguage();
    // Every button is coloured, not just the chosen one, so a mark left by an earlier call is
    // cleared.
    for (auto& [code, button] : _buttons) {
        const bool selected = code == current;
        button->graphic->color = selected ? PopupWidgets::kAccentColor : PopupWidgets::kRaisedColor;
        if (Node* label = PopupWidgets::LabelOf(*button)) {
            label->graphic->color =
                selected ? PopupWidgets::kDarkTextColor : PopupWidgets::kTextColor;
        }
    }
}

bool PopupSelectLanguage::IsOpen() const {
    // Before Init there is no controller, which counts as not open.
    return _popupController && _popupController->IsOpen(*this);
}

void PopupSelectLanguage::SetLanguage(const std::string& language) {
    if (!IsOpen()) return;
    Engine& engine = GetEngine();
    // Stores the choice, loads its table and translates every label of the scene; a code
    // the game does not ship is refused there with a diagnostic.
    Services::Of(engine).Localization().ChangeLanguage(engine, language);
    if (Node* root = engine.Root()) {
        std::vector<OptionsMenu*> menus;
        root->GetBehavioursInChildren(menus);
        for (OptionsMenu* menu : menus) menu->OnLanguageChanged();
    }
    _popupController->ClosePopup();
    PopupWidgets::PlayClick(GetNode());
}

void PopupSelectLanguage::Close() {
    if (!IsOpen()) return;
    _popupController->ClosePopup();
    PopupWidgets::PlayClick(GetNode());
}
