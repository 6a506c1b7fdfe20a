#pragma once

#include <string>
#include <string_view>
#include <vector>

// A piece of text in one weight.
struct TextRun {
    std::string text;
    bool bold = false;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Reads the little markup that translated texts may hold: `<b>…</b>` marks bold runs (nested
// marks count, an unclosed mark runs to the end, a stray closing mark is dropped) and a line
// break ("\n", "\r\n" or a literal "\\n" from a text file) starts a new paragraph. Any other
// angle bracket is plain text.
class TextMarkup {
public:
    using Paragraph = std::vector<TextRun>;
    // `bold` makes the whole text bold (Graphic::bold).
    static std::vector<Paragraph> Parse(std::string_view text, bool bold);
};
