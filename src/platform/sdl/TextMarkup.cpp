/*
 * Scans the text once and gathers plain characters until a mark or a line break, when `flush`
 * moves them into the last paragraph. The flush has to come before the depth changes or a
 * paragraph is added, so that text keeps the weight and the paragraph it was read in.
 */
#include "platform/sdl/TextMarkup.h"

std::vector<TextMarkup::Paragraph> TextMarkup::Parse(std::string_view text, bool bold) {
    std::vector<Paragraph> paragraphs(1);
    int depth = 0;
    std::string current;
    auto flush = [&] {
        if (current.empty()) return;
        bool isBold = bold || depth > 0;
        Paragraph& p = paragraphs.back();
        // Neighbours of equal weight merge, so "a<b></b>b" gives the single run "ab".
        if (!p.empty() && p.back().bold == isBold) {
            p.back().text += current;
        } else {
            p.push_back({current, isBold});
        }
        current.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        std::string_view rest = text.substr(i);
        if (rest.starts_with("<b>") || rest.starts_with("<B>")) {
            flush();
            ++depth;
            i += 3;
        } else if (rest.starts_with("</b>") || rest.starts_with("</B>")) {
            flush();
            if (depth > 0) --depth;
            i += 4;
        } else if (rest.starts_with("\r\n")) {
            flush();
            paragraphs.emplace_back();
            i += 2;
        } else if (rest[0] == '\n' || rest.starts_with("\\n")) {
            flush();
            paragraphs.emplace_back();
            i += rest[0] == '\n' ? 1 : 2;
        } else {
            current += rest[0];
            ++i;
        }
    }
    flush();
    return paragraphs;
}
