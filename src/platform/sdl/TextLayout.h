#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/NodeParts.h"
#include "platform/sdl/TextMarkup.h"

// Measures text for the layout; the font library is the real one, tests use a fake.
class ITextMeasure {
public:
    virtual ~ITextMeasure() = default;
    // Advance width in pixels of `text` at `pixelSize`.
    virtual int TextWidth(std::string_view text, bool bold, int pixelSize) = 0;
    // Distance in pixels from one line to the next at `pixelSize`.
    virtual int LineHeight(int pixelSize) = 0;
};

// The box that a text is laid out in, in pixels.
struct TextBox {
    int width = 0;
    int height = 0;
    int pixelSize = 24;
    bool wrap = true;
    TextAlign align = TextAlign::Center;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    // Shrinking to fit stops here (or at the full size when that is smaller): text below the
    // smallest readable size is cut instead.
    int minimumPixelSize = 0;
};

struct LaidOutRun {
    std::string text;
    bool bold = false;
    int x = 0;  // from the box's left edge
    int width = 0;
};

struct LaidOutLine {
    std::vector<LaidOutRun> runs;
    int y = 0;  // top of the line, from the box's top edge
    int width = 0;
};

struct TextLayoutResult {
    int pixelSize = 0;
    int lineHeight = 0;
    std::vector<LaidOutLine> lines;
    // Whether every line fits the box's width and all of them its height; when not, the text
    // is at its smallest size and the part outside the box is cut off.
    bool fits = true;
};

// Lays a marked-up text out in a box: words wrap inside the width (when wrapping), explicit
// line breaks start new lines, lines are aligned left, centred or right and the block top,
// middle or bottom. A text that would overflow the box is set smaller, down to 60 % of its
// size; only a text that still overflows at that size breaks inside words (when wrapping) and
// is cut at the box's edges, showing its beginning.
class TextLayout {
public:
    static constexpr float kMinimumShrink = 0.6f;

    static TextLayoutResult Layout(std::string_view markup, bool bold, const TextBox& box,
                                   ITextMeasure& measure);
    // One size, no shrinking; `breakWords` lets a word wider than the box break between
    // characters.
    static TextLayoutResult LayoutAtSize(const std::vector<TextMarkup::Paragraph>& paragraphs,
                                         const TextBox& box, int pixelSize, bool breakWords,
                                         ITextMeasure& measure);
};
