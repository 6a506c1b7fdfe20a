#include "ui/PopupWidgets.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/AudioMaster.h"
#include "services/LocalizationManager.h"
#include "services/LocalizedText.h"
#include "services/Services.h"

namespace {
// DejaVu Sans averages about half an em per glyph (its bold 0.56); the margin covers word
// wrapping.
constexpr float kGlyphWidthEm = 0.56f;
constexpr float kBoldGlyphWidthEm = 0.63f;
constexpr float kLineHeightEm = 1.3f;

}  // namespace

void PopupWidgets::Place(Node& node, Vec2 anchor, Vec2 pivot, Vec2 offset, Vec2 size) {
    node.rect.anchorMin = node.rect.anchorMax = anchor;
    node.rect.pivot = pivot;
    node.rect.anchoredPosition = offset;
    node.rect.sizeDelta = size;
}

void PopupWidgets::Stretch(Node& node, float inset) {
    node.rect.anchorMin = {0, 0};
    node.rect.anchorMax = {1, 1};
    node.rect.pivot = {0.5f, 0.5f};
    node.rect.anchoredPosition = {0, 0};
    node.rect.sizeDelta = {-2 * inset, -2 * inset};
}

Node& PopupWidgets::AddListRow(Node& parent, const std::string& name, float height,
                               float cornerRadius) {
    Node& row = parent.CreateChild(name);
    row.rect.anchorMin = {0, 0};
    row.rect.anchorMax = {1, 0};
    row.rect.sizeDelta = {0, height};
    row.graphic = Graphic::Panel(kPanelColor, cornerRadius, kPanelBorderColor, 2);
    return row;
}

Node& PopupWidgets::AddPanel(Node& parent, const std::string& name, Vec2 size) {
    Node& panel = parent.CreateChild(name);
    Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    Graphic g;
    g.color = kPanelColor;
    g.cornerRadius = kPanelCornerRadius;
    g.outline = kPanelBorderColor;
    g.outlineWidth = 2;
    panel.graphic = g;
    // A button that can never be pressed: a tap on the panel stops here instead of reaching
    // the dimmed background, whose tap closes the popup.
    Button blocker;
    blocker.interactable = false;
    panel.button = blocker;
    return panel;
}

Node& PopupWidgets::AddText(Node& parent, const std::string& name, const std::string& text,
                            float fontSize, bool bold) {
    Node& node = parent.CreateChild(name);
    node.graphic = Graphic::Label(fontSize, bold, TextAlign::Center, kTextColor, true, text);
    return node;
}

Node& PopupWidgets::AddLocalizedText(Node& parent, const std::string& name, const std::string& tid,
                                     float fontSize, bool bold) {
    Node& node = AddText(parent, name, Translate(parent, tid), fontSize, bold);
    node.AddBehaviour<LocalizedText>(tid);
    return node;
}

Node& PopupWidgets::AddButton(Node& parent, const std::string& name, const std::string& tid,
                              std::function<void()> onTap, ButtonStyle style, Vec2 size) {
    Node& button = parent.CreateChild(name);
    button.rect.sizeDelta = size;
    Graphic g;
    g.color = style == ButtonStyle::Primary ? kAccentColor : kRaisedColor;
    g.cornerRadius = kButtonCornerRadius;
    if (style == ButtonStyle::Secondary) {
        g.outline = kPanelBorderColor;
        g.outlineWidth = 2;
    }
    button.graphic = g;
    Button b;
    if (onTap) b.AddTapListener(std::move(onTap));
    button.button = std::move(b);

    Node& label = button.CreateChild(name + "Label");
    Stretch(label, 6);
    Color textColor = style == ButtonStyle::Primary ? kDarkTextColor : kTextColor;
    label.graphic = Graphic::Label(kButtonTextSize, true, TextAlign::Center, textColor, true,
                                   tid.empty() ? std::string() : Translate(parent, tid));
    if (!tid.empty()) label.AddBehaviour<LocalizedText>(tid);
    return button;
}

Node* PopupWidgets::LabelOf(Node& button) {
    const std::string labelName = button.Name() + "Label";
    for (const auto& child : button.Children()) {
        if (child->Name() == labelName) return child.get();
    }
    return nullptr;
}

void PopupWidgets::SetLabelTid(Node& button, const std::string& tid) {
    Node* label = LabelOf(button);
    if (!label) return;
    if (auto* localized = label->GetBehaviour<LocalizedText>()) {
        localized->SetTid(tid);
    } else {
        label->AddBehaviour<LocalizedText>(tid);
    }
    if (label->graphic) label->graphic->text = Translate(button, tid);
}

float PopupWidgets::EstimateTextHeight(std::string_view text, float width, float fontSize,
                                       bool bold) {
    const float glyphWidth = fontSize * (bold ? kBoldGlyphWidthEm : kGlyphWidthEm);
    const float glyphsPerLine = std::max(1.0f, width / glyphWidth);
    int lines = 0;
    size_t glyphs = 0;
    bool inTag = false;
    auto endParagraph = [&] {
        lines += std::max(1, static_cast<int>(std::ceil(glyphs / glyphsPerLine)));
        glyphs = 0;
    };
    for (char c : text) {
        if (c == '<') inTag = true;
        if (!inTag && c == '\n') {
            endParagraph();
        } else if (!inTag && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++glyphs;  // continuation bytes of a UTF-8 sequence do not count as glyphs
        }
        if (c == '>') inTag = false;
    }
    endParagraph();
    return std::ceil(lines * fontSize * kLineHeightEm);
}

std::string PopupWidgets::Translate(const Node& node, const std::string& tid) {
    Engine* engine = node.GetEngine();
    if (!engine || !engine->GameContext()) return tid;
    return Services::Of(*engine).Localization().Translate(tid);
}

void PopupWidgets::PlayClick(const Node& node) {
    if (Engine* engine = node.GetEngine()) AudioMaster::Play(*engine, AudioMaster::SoundId::Click);
}
