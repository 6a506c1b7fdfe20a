/*
 * Sets parsed paragraphs into positioned lines of runs, each run in one weight. Layout parses the
 * markup, tries the full size, then searches smaller sizes, calling LayoutAtSize for each attempt
 * and reading its `fits`. LayoutAtSize splits a paragraph into words, fills lines greedily up to
 * the box's width, and then places the lines by the box's alignment. Widths come from the
 * ITextMeasure passed in, and no state outlives a call.
 */
#include "platform/sdl/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// A word, possibly made of pieces in different weights ("<b>Crew</b>roll"), and the space
// that comes before it.
struct Word {
    std::vector<TextRun> pieces;
    bool spaceBefore = false;
    // Weight of the space that joins this word to the one before it on a line; the two weights can
    // have different space widths.
    bool spaceBold = false;
};

// Bytes in the character that starts at `at`, told from its lead byte: 0xC3 >> 5 is 6, so two
// bytes. A byte that starts no character counts as one, and the result stops at the string's end,
// so a caller's loop moves on without passing it. `at` must be below the size.
size_t Utf8Length(std::string_view s, size_t at) {
    unsigned char c = static_cast<unsigned char>(s[at]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    return std::min(n, s.size() - at);
}

// Cuts only at spaces and tabs, not at run borders: `inWord` carries over from run to run, so a
// bold "Crew" followed by a regular "roll" becomes one word of two pieces. Blanks in a row count
// as one gap, and those that end the paragraph leave no trace.
std::vector<Word> SplitWords(const TextMarkup::Paragraph& paragraph) {
    std::vector<Word> words;
    bool pendingSpace = false;
    bool pendingSpaceBold = false;
    bool inWord = false;
    for (const TextRun& run : paragraph) {
        const std::string& t = run.text;
        size_t i = 0;
        while (i < t.size()) {
            if (t[i] == ' ' || t[i] == '\t') {
                // The first blank of a gap sets the weight of the whole gap, even when the gap
                // runs on into a run of the other weight.
                if (!pendingSpace) pendingSpaceBold = run.bold;
                pendingSpace = true;
                inWord = false;
                ++i;
                continue;
            }
            size_t end = i;
            while (end < t.size() && t[end] != ' ' && t[end] != '\t') ++end;
            if (!inWord) {
                words.push_back({{}, pendingSpace && !words.empty(), pendingSpaceBold});
                pendingSpace = false;
                inWord = true;
            }
            words.back().pieces.push_back({t.substr(i, end - i), run.bold});
            i = end;
        }
    }
    return words;
}

// Pieces are measured one by one because a measurement takes a single weight.
int WordWidth(const Word& w, int px, ITextMeasure& m) {
    int width = 0;
    for (const TextRun& piece : w.pieces) width += m.TextWidth(piece.text, piece.bold, px);
    return width;
}

// Splits a word into parts no wider than `maxWidth` (at least one character each).
std::vector<Word> BreakWord(const Word& word, int maxWidth, int px, ITextMeasure& m) {
    std::vector<Word> parts;
    Word current{{}, word.spaceBefore, word.spaceBold};
    int currentWidth = 0;
    for (const TextRun& piece : word.pieces) {
        size_t i = 0;
        while (i < piece.text.size()) {
            size_t n = Utf8Length(piece.text, i);
            std::string ch = piece.text.substr(i, n);
            int w = m.TextWidth(ch, piece.bold, px);
            // The second condition keeps an empty part from being made when a single character is
            // wider than `maxWidth`; that character gets a part of its own. With a width of 25 and
            // characters 10 wide, "abcde" becomes "ab", "cd" and "e".
            if (currentWidth + w > maxWidth && currentWidth > 0) {
                parts.push_back(std::move(current));
                // The moved-from word must be reset before it is filled again.
                current = Word{};
                currentWidth = 0;
            }
            // Characters of one weight are put back into one piece, so that they are later
            // measured and drawn as one string.
            if (!current.pieces.empty() && current.pieces.back().bold == piece.bold) {
                current.pieces.back().text += ch;
            } else {
                current.pieces.push_back({ch, piece.bold});
            }
            currentWidth += w;
            i += n;
        }
    }
    if (!current.pieces.empty()) parts.push_back(std::move(current));
    return parts;
}

// Joins the words of one line into runs of one weight and measures them.
LaidOutLine BuildLine(const std::vector<Word>& words, int px, ITextMeasure& m) {
    LaidOutLine line;
    auto append = [&](const std::string& text, bool bold) {
        if (!line.runs.empty() && line.runs.back().bold == bold) {
            line.runs.back().text += text;
        } else {
            line.runs.push_back({text, bold, 0, 0});
        }
    };
    for (size_t i = 0; i < words.size(); ++i) {
        // The first word's own space is dropped, so a wrapped line does not start with a gap.
        if (i > 0) append(" ", words[i].spaceBold);
        for (const TextRun& piece : words[i].pieces) append(piece.text, piece.bold);
    }
    int x = 0;
    // Positions count from the start of the line here; LayoutAtSize shifts them once it knows the
    // alignment.
    for (LaidOutRun& run : line.runs) {
        run.x = x;
        run.width = m.TextWidth(run.text, run.bold, px);
        x += run.width;
    }
    line.width = x;
    return line;
}

}  // namespace

TextLayoutResult TextLayout::LayoutAtSize(const std::vector<TextMarkup::Paragraph>& paragraphs,
                                          const TextBox& box, int pixelSize, bool breakWords,
                                          ITextMeasure& measure) {
    TextLayoutResult result;
    result.pixelSize = pixelSize;
    result.lineHeight = measure.LineHeight(pixelSize);
    int spaceWidth = measure.TextWidth(" ", false, pixelSize);
    int spaceWidthBold = measure.TextWidth(" ", true, pixelSize);

    for (const TextMarkup::Paragraph& paragraph : paragraphs) {
        std::vector<Word> words = SplitWords(paragraph);
        // Wide words are broken up before the lines are filled, so the loop below treats the parts
        // like ordinary words. Words that fit the width stay whole.
        if (breakWords && box.wrap) {
            std::vector<Word> broken;
            for (const Word& w : words) {
                if (WordWidth(w, pixelSize, measure) <= box.width) {
                    broken.push_back(w);
                } else {
                    for (Word& part : BreakWord(w, box.width, pixelSize, measure)) {
                        broken.push_back(std::move(part));
                    }
                }
            }
            words = std::move(broken);
        }
        std::vector<Word> lineWords;
        int lineWidth = 0;
        for (const Word& w : words) {
            int ww = WordWidth(w, pixelSize, measure);
            int space = w.spaceBold ? spaceWidthBold : spaceWidth;
            // The cheap test by sums comes first. In a box 100 wide, a line of 60 with a space of
            // 5 and a word of 36 makes 101 and breaks; a word of 35 makes 100 and goes on to the
            // measured test. The first word of a line is accepted whatever its width.
            bool breakLine = !lineWords.empty() && box.wrap && lineWidth + space + ww > box.width;
            if (!lineWords.empty() && box.wrap && !breakLine) {
                // A line is measured whole (kerning across the words), as the fit test below
                // measures it: near the edge the sum of its words can be a pixel short.
                lineWords.push_back(w);
                breakLine = BuildLine(lineWords, pixelSize, measure).width > box.width;
                // The word was added only for the measurement; it joins its line for good at the
                // end of the loop, after a possible break.
                lineWords.pop_back();
            }
            if (breakLine) {
                result.lines.push_back(BuildLine(lineWords, pixelSize, measure));
                lineWords.clear();
                lineWidth = 0;
            }
            lineWidth += (lineWords.empty() ? 0 : space) + ww;
            lineWords.push_back(w);
        }
        // An empty paragraph is an empty line (two line breaks in a row leave a gap).
        result.lines.push_back(BuildLine(lineWords, pixelSize, measure));
    }

    int blockHeight = static_cast<int>(result.lines.size()) * result.lineHeight;
    // A line can still be too wide when wrapping is off, or when it holds a single word wider than
    // the box.
    bool tooWide = std::any_of(result.lines.begin(), result.lines.end(),
                               [&](const LaidOutLine& l) { return l.width > box.width; });
    result.fits = !tooWide && blockHeight <= box.height;

    // An overflowing block shows its beginning.
    int top = 0;
    // Three lines of 20 in a box 100 high start at 20 for the middle and at 40 for the bottom.
    if (blockHeight <= box.height) {
        if (box.verticalAlign == VerticalAlign::Middle) top = (box.height - blockHeight) / 2;
        if (box.verticalAlign == VerticalAlign::Bottom) top = box.height - blockHeight;
    }
    for (size_t i = 0; i < result.lines.size(); ++i) {
        LaidOutLine& line = result.lines[i];
        line.y = top + static_cast<int>(i) * result.lineHeight;
        int x = 0;
        if (box.align == TextAlign::Center) x = (box.width - line.width) / 2;
        if (box.align == TextAlign::Right) x = box.width - line.width;
        // A line wider than the box would get a negative offset, such as -10 for 120 in 100 when
        // centred; it starts at the left edge instead, so that its beginning shows.
        x = std::max(0, x);
        for (LaidOutRun& run : line.runs) run.x += x;
    }
    return result;
}

TextLayoutResult TextLayout::Layout(std::string_view markup, bool bold, const TextBox& box,
                                    ITextMeasure& measure) {
    std::vector<TextMarkup::Paragraph> paragraphs = TextMarkup::Parse(markup, bold);
    // Text of nothing but blanks and line breaks returns a result without lines, which
    // TextRenderer takes as nothing to draw.
    bool blank = std::all_of(paragraphs.begin(), paragraphs.end(), [](const auto& p) {
        return std::all_of(p.begin(), p.end(), [](const TextRun& r) {
            return r.text.find_first_not_of(" \t") == std::string::npos;
        });
    });
    if (blank) {
        TextLayoutResult empty;
        empty.pixelSize = box.pixelSize;
        return empty;
    }
    int full = std::max(1, box.pixelSize);
    TextLayoutResult best = LayoutAtSize(paragraphs, box, full, false, measure);
    if (best.fits) return best;
    // With a full size of 40, a minimum of 30 gives 30, while a minimum of 10 gives 24, the 60 %
    // limit. With a full size of 20 and a minimum of 30 the result is 20, so the search range
    // below is empty.
    int smallest = std::max({1, static_cast<int>(std::lround(full * kMinimumShrink)),
                             std::min(full, box.minimumPixelSize)});
    // The largest size that fits, by bisection between the smallest and the full size.
    int lo = smallest, hi = full - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        TextLayoutResult attempt = LayoutAtSize(paragraphs, box, mid, false, measure);
        if (attempt.fits) {
            // `lo` rises after each fit, so a later fit is a larger one and may replace this.
            best = std::move(attempt);
            found = true;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (found) return best;
    // No size fitted with whole words. Breaking words can still make the text fit here, so `fits`
    // may come back true.
    return LayoutAtSize(paragraphs, box, smallest, true, measure);
}
