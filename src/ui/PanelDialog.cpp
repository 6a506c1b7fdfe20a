/*
 * Shows a translated message in a column with up to two buttons beneath it, and reuses the same
 * nodes for each message. ShowDialogMessage sets the text, fits its height and clears both
 * buttons; ShowButton1 and ShowButton2 then turn on the ones needed. That order matters, because a
 * button shown before the message is hidden again by it.
 */
#include "ui/PanelDialog.h"

#include <algorithm>
#include <utility>

#include "platform/Node.h"
#include "services/LocalizedText.h"
#include "ui/PopupWidgets.h"

namespace {
constexpr float kPadding = 24;
constexpr float kSpacing = 16;
constexpr float kMinTextHeight = 60;
}  // namespace

PanelDialog& PanelDialog::Build(Node& parent, float width) {
    Node& panel = PopupWidgets::AddPanel(parent, kNodeName, {width, 200});
    panel.layoutGroup = LayoutGroup::FittedColumn(kSpacing, kPadding);
    auto& dialog = panel.AddBehaviour<PanelDialog>();
    dialog._width = width;

    Node& text = PopupWidgets::AddText(panel, kTextName, "", PopupWidgets::kBodySize, false);
    text.rect.sizeDelta.y = kMinTextHeight;
    dialog._text = &text;
    // The padding is taken off both sides: a panel 400 wide has buttons 352 wide.
    const Vec2 buttonSize{width - 2 * kPadding, PopupWidgets::kPrimaryButtonHeight};
    dialog._bt1 = &PopupWidgets::AddButton(panel, kButton1Name, "", {},
                                           PopupWidgets::ButtonStyle::Primary, buttonSize);
    dialog._bt2 = &PopupWidgets::AddButton(panel, kButton2Name, "", {},
                                           PopupWidgets::ButtonStyle::Secondary, buttonSize);
    dialog._bt1->SetActive(false);
    dialog._bt2->SetActive(false);
    return dialog;
}

void PanelDialog::ShowDialogMessage(const std::string& message) {
    ShowDialogMessage(message, {});
}

void PanelDialog::ShowDialogMessage(const std::string& message, std::vector<std::string> args) {
    _message = message;
    ++_messagesShown;
    if (_text) {
        auto* localized = _text->GetBehaviour<LocalizedText>();
        if (!localized) localized = &_text->AddBehaviour<LocalizedText>();
        // Outside a live scene the label cannot translate: it shows the key until it does.
        _text->graphic->text = message;
        localized->SetTid(message, std::move(args));
        // Read after SetTid, so the height is estimated from the translation when there is one and
        // not from the key. The width matches the column inside the padding, and short text still
        // gets a height of 60.
        const std::string& shown = _text->graphic->text;
        float height =
            PopupWidgets::EstimateTextHeight(shown, _width - 2 * kPadding, PopupWidgets::kBodySize);
        _text->rect.sizeDelta.y = std::max(kMinTextHeight, height);
    }
    for (Node* button : {_bt1, _bt2}) {
        if (!button) continue;
        // ShowButton adds its handler to those already there, so without this a tap would also run
        // the callback of an earlier message.
        button->button->ClearTapListeners();
        button->SetActive(false);
    }
}

void PanelDialog::ShowButton1(const std::string& text, std::function<void()> callback) {
    ShowButton(_bt1, text, std::move(callback));
}

void PanelDialog::ShowButton2(const std::string& text, std::function<void()> callback) {
    ShowButton(_bt2, text, std::move(callback));
}

void PanelDialog::ShowButton(Node* button, const std::string& text,
                             std::function<void()> callback) {
    if (!button) return;
    button->SetActive(true);
    PopupWidgets::SetLabelTid(*button, text);
    if (callback) button->button->AddTapListener(std::move(callback));
}
