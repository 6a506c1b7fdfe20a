/*
 * Builds popup parts as child nodes and fills in their rect, graphic, button and text on the spot.
 * AddLocalizedText builds on AddText, while AddButton puts a stretched label under the button,
 * which LabelOf later finds by name and SetLabelTid rewrites. Translate supplies the first words
 * of the localized parts, and a LocalizedText beside them keeps the key. EstimateTextHeight stands
 * apart: it works from average glyph widths and needs no node. No state is kept between calls.
 */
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
// DejaVu Sans averages about half an em per glyph of running text (its bold 0.58),
// and sets lines 1.17 em apart; the estimate errs on the wide side so a text never shrinks.
constexpr float kGlyphWidthEm = 0.54f;
constexpr float kBoldGlyphWidthEm = 0.61f;
constexpr float kLineHeightEm = 1.2f;

}  // namespace

void PopupWidgets::Place(Node& node, Vec2 anchor, Vec2 pivot, Vec2 offset, Vec2 size) {
    // Equal min and max anchors make sizeDelta the plain size of the node, not a difference from
    // its parent's.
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
    // With the anchors on opposite corners sizeDelta is added to the parent's size: an inset of 6
    // in a 196 by 64 button gives -12 each way, so 184 by 52.
    node.rect.sizeDelta = {-2 * inset, -2 * inset};
}

Node& PopupWidgets::AddListRow(Node& parent, const std::string& name, float height,
                               float cornerRadius) {
    Node& row = parent.CreateChild(name);
    row.rect.anchorMin = {0, 0};
    // Only the x anchors are spread, so the width follows the parent while the height is fixed.
    // The row's vertical position is not set here.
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

    // The label's name must stay the button's name plus "Label": LabelOf rebuilds it to find this
    // child, so renaming either node alone breaks the lookup.
    Node& label = button.CreateChild(name + "Label");
    Stretch(label, 6);
    Color textColor = style == ButtonStyle::Primary ? kDarkTextColor : kTextColor;
    label.graphic = Graphic::Label(kButtonTextSize, true, TextAlign::Center, textColor, true,
                                   tid.empty() ? std::string() : Translate(parent, tid));
    // A label the caller fills gets no LocalizedText, which would otherwise be bound to an empty
    // key.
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
        // Reached for a label made with an empty tid, which has no LocalizedText yet.
        label->AddBehaviour<LocalizedText>(tid);
    }
    // Written here as well, so the new words do not depend on when the behaviour next refreshes.
    if (label->graphic) label->graphic->text = Translate(button, tid);
}

float PopupWidgets::EstimateTextHeight(std::string_view text, float width, float fontSize,
                                       bool bold) {
    // Words are wrapped as the renderer wraps them, each glyph taken at the font's average
    // width (bold runs wider): estimating glyphs per line instead leaves lines to spare.
    const float regular = fontSize * kGlyphWidthEm;
    const float strong = fontSize * kBoldGlyphWidthEm;
    int lines = 0;
    float lineWidth = 0;  // of the words placed on the current line
    float wordWidth = 0;  // of the word being read
    bool boldRun = bold;
    bool inTag = false;
    std::string tag;
    auto endWord = [&] {
        // Nothing was read since the last break, so a run of spaces counts as one.
        if (wordWidth <= 0) return;
        const float space = lineWidth > 0 ? regular : 0.0f;
        // The space counts only between words. With a width of 100, a space of 10 and 60 already
        // placed, a word of 40 would need 110 and starts a new line. A word wider than the whole
        // width is not split; it takes one line.
        if (lineWidth > 0 && lineWidth + space + wordWidth > width) {
            ++lines;
            lineWidth = wordWidth;
        } else {
            lineWidth += space + wordWidth;
        }
        wordWidth = 0;
    };
    auto endParagraph = [&] {
        endWord();
        ++lines;
        lineWidth = 0;
    };
    for (char c : text) {
        // A tag adds no width and does not end the word, so a word partly in bold is still
        // measured as one.
        if (inTag) {
            if (c == '>') {
                inTag = false;
                if (tag == "b") boldRun = true;
                // Closing a bold run goes back to the caller's weight, so a text that is bold
                // throughout stays wide.
                if (tag == "/b") boldRun = bold;
            } else {
                tag += c;
            }
            continue;
        }
        if (c == '<') {
            inTag = true;
            tag.clear();
        } else if (c == '\n') {
            endParagraph();
        } else if (c == ' ') {
            endWord();
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            // Continuation bytes of a UTF-8 sequence do not count as glyphs.
            wordWidth += boldRun ? strong : regular;
        }
    }
    // The last paragraph has no line break to close it. This also gives an empty text one line: at
    // size 22 that is 26.4, rounded up to 27.
    endParagraph();
    return std::ceil(static_cast<float>(lines) * fontSize * kLineHeightEm);
}

std::string PopupWidgets::Translate(const Node& node, const std::string& tid) {
    Engine* engine = node.GetEngine();
    // The services are looked up only once a game context exists; until then the key serves as the
    // text.
    if (!engine || !engine->GameContext()) return tid;
    return Services::Of(*engine).Localization().Translate(tid);
}

void PopupWidgets::PlayClick(const Node& node) {
    if (Engine* engine = node.GetEngine()) AudioMaster::Play(*engine, AudioMaster::SoundId::Click);
}
