#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Math.h"
#include "ui/Palette.h"

class Node;

// The building blocks of the popup templates, so every popup has the same panel, type and
// buttons (docs/STYLE.md): a centred panel that swallows taps, text, localized labels and
// buttons with a label child named after the button ("ButtonYes" -> "ButtonYesLabel").
class PopupWidgets {
public:
    enum class ButtonStyle : int32_t { Primary, Secondary };

    static constexpr float kPanelCornerRadius = 20;
    static constexpr float kButtonCornerRadius = 14;
    static constexpr float kListRowCornerRadius = 16;
    static constexpr float kPrimaryButtonHeight = 64;
    static constexpr float kSecondaryButtonHeight = 52;
    static constexpr float kTitleSize = 36;
    static constexpr float kHeadingSize = 28;
    static constexpr float kBodySize = 22;
    static constexpr float kButtonTextSize = 24;
    static constexpr Color kPanelColor = Palette::kPanel;
    static constexpr Color kPanelBorderColor = Palette::kPanelBorder;
    static constexpr Color kRaisedColor = Palette::kPanelRaised;
    static constexpr Color kAccentColor = Palette::kAccent;
    static constexpr Color kTextColor = Palette::kText;
    static constexpr Color kDarkTextColor = Palette::kPanelDark;
    // Labels of buttons that cannot be used.
    static constexpr Color kGrayTextColor{0.5f, 0.5f, 0.5f, 1.0f};

    // Places `node` in its parent: the anchor point (0..1) of the parent, the node's own pivot,
    // the offset from that point and the size.
    static void Place(Node& node, Vec2 anchor, Vec2 pivot, Vec2 offset, Vec2 size);
    // Stretches `node` over its parent, less `inset` on every side.
    static void Stretch(Node& node, float inset = 0);

    // A rounded panel centred in `parent`. Taps on it reach none of the nodes beneath it.
    static Node& AddPanel(Node& parent, const std::string& name, Vec2 size);
    // A row of a list: the full width of `parent`, `height` high, on a raised panel with
    // corners of `cornerRadius`.
    static Node& AddListRow(Node& parent, const std::string& name, float height,
                            float cornerRadius = kListRowCornerRadius);
    // A text that shows `text` as it stands (already translated, may carry <b> markup).
    static Node& AddText(Node& parent, const std::string& name, const std::string& text,
                         float fontSize, bool bold);
    // A text that shows the translation of `tid` and follows language changes.
    static Node& AddLocalizedText(Node& parent, const std::string& name, const std::string& tid,
                                  float fontSize, bool bold);
    // A button with a label child; the label shows the translation of `tid`, or stays empty
    // for the caller to fill when `tid` is empty.
    static Node& AddButton(Node& parent, const std::string& name, const std::string& tid,
                           std::function<void()> onTap, ButtonStyle style, Vec2 size);
    // The label child of a button made by AddButton, or null.
    static Node* LabelOf(Node& button);
    // Shows the translation of `tid` on the button's label from now on.
    static void SetLabelTid(Node& button, const std::string& tid);

    // A rough height for `text` wrapped at `width` (markup ignored), for sizing panels before
    // the front end has measured anything; bold text is wider.
    static float EstimateTextHeight(std::string_view text, float width, float fontSize,
                                    bool bold = false);
    // The click of every popup button, through the scene's audio object (none outside a scene).
    static void PlayClick(const Node& node);
    // The translation of `tid` in the scene of `node`; the key itself outside a live scene.
    static std::string Translate(const Node& node, const std::string& tid);
};
