#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/TextLayout.h"
#include "platform/sdl/TextMarkup.h"

namespace {

// Every character is half the pixel size wide (bold a quarter more), lines are 1.25 tall.
class FixedMeasure : public ITextMeasure {
public:
    int TextWidth(std::string_view text, bool bold, int px) override {
        int chars = 0;
        for (unsigned char c : text) chars += (c & 0xC0) != 0x80;  // UTF-8 lead bytes
        return chars * (bold ? px * 5 / 8 : px / 2);
    }
    int LineHeight(int px) override { return px * 5 / 4; }
};

std::string LineText(const LaidOutLine& line) {
    std::string s;
    for (const auto& run : line.runs) s += run.text;
    return s;
}

TEST(TextMarkupTest, ParsesBoldRunsAndLineBreaks) {
    struct Case {
        const char* text;
        std::vector<TextMarkup::Paragraph> expected;
    };
    const Case cases[] = {
        {"plain", {{{"plain", false}}}},
        {"a <b>bold</b> word", {{{"a ", false}, {"bold", true}, {" word", false}}}},
        {"one\ntwo", {{{"one", false}}, {{"two", false}}}},
        {"one\\ntwo\r\nthree", {{{"one", false}}, {{"two", false}}, {{"three", false}}}},
        {"<b>open to the end", {{{"open to the end", true}}}},
        {"stray</b> close", {{{"stray close", false}}}},
        {"<b>a<b>b</b>c</b>d", {{{"abc", true}, {"d", false}}}},
        {"<b>across\nlines</b>", {{{"across", true}}, {{"lines", true}}}},
        {"x < y <i>z</i>", {{{"x < y <i>z</i>", false}}}},
        {"\n", {{}, {}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextMarkup::Parse(c.text, false), c.expected) << c.text;
    }
    EXPECT_EQ(TextMarkup::Parse("all <b>bold</b>", true),
              (std::vector<TextMarkup::Paragraph>{{{"all bold", true}}}));
}

class TextLayoutTest : public ::testing::Test {
protected:
    TextLayoutResult Layout(const std::string& text, TextBox box, bool bold = false) {
        return TextLayout::Layout(text, bold, box, measure);
    }
    FixedMeasure measure;
};

// As a real font: a string is a little wider than its words measured one by one (each space
// that joins two words adds 2 px of kerning and rounding).
class KerningMeasure : public FixedMeasure {
public:
    int TextWidth(std::string_view text, bool bold, int px) override {
        int joins = 0;
        for (size_t i = 1; i + 1 < text.size(); ++i) joins += text[i] == ' ' ? 1 : 0;
        return FixedMeasure::TextWidth(text, bold, px) + 2 * joins;
    }
};

TEST(TextLayoutKerningTest, ALineIsMeasuredWholeWhenDecidingWhereItWraps) {
    KerningMeasure measure;
    // "the crew" is 80 px by its words but 82 px whole: it no longer fits in 81 px.
    TextBox box{81, 200, 20, true, TextAlign::Left, VerticalAlign::Top};
    TextLayoutResult r = TextLayout::Layout("the crew rolls", false, box, measure);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(LineText(r.lines[0]), "the");
    EXPECT_TRUE(r.fits);
    EXPECT_EQ(r.pixelSize, 20) << "wrapped at its own size, not shrunk";
}

TEST_F(TextLayoutTest, WrapsWordsInsideTheWidth) {
    // 20 px: 10 px a character, so 11 characters a line in 110 px.
    TextBox box{110, 200, 20, true, TextAlign::Left, VerticalAlign::Top};
    TextLayoutResult r = Layout("the crew rolls six dice", box);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(LineText(r.lines[0]), "the crew");
    EXPECT_EQ(LineText(r.lines[1]), "rolls six");
    EXPECT_EQ(LineText(r.lines[2]), "dice");
    EXPECT_TRUE(r.fits);
    EXPECT_EQ(r.pixelSize, 20);
    EXPECT_EQ(r.lines[1].y, 25);
    for (const auto& line : r.lines) EXPECT_LE(line.width, box.width);
}

TEST_F(TextLayoutTest, KeepsBoldPiecesOfOneWordTogether) {
    TextBox box{130, 200, 20, true, TextAlign::Left, VerticalAlign::Top};
    TextLayoutResult r = Layout("go <b>Crew</b>roll now", box);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(LineText(r.lines[0]), "go Crewroll");
    EXPECT_EQ(LineText(r.lines[1]), "now");
    ASSERT_EQ(r.lines[0].runs.size(), 3u);
    EXPECT_EQ(r.lines[0].runs[1].text, "Crew");
    EXPECT_TRUE(r.lines[0].runs[1].bold);
    // Runs follow one another: "go " is 30 px, "Crew" in bold 48.
    EXPECT_EQ(r.lines[0].runs[1].x, 30);
    EXPECT_EQ(r.lines[0].runs[2].x, 78);
}

TEST_F(TextLayoutTest, ExplicitBreaksAndEmptyLines) {
    TextBox box{400, 400, 20, true, TextAlign::Left, VerticalAlign::Top};
    TextLayoutResult r = Layout("first\n\nthird", box);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(LineText(r.lines[1]), "");
    EXPECT_EQ(r.lines[2].y, 50);
    EXPECT_TRUE(Layout("", box).lines.empty());
    EXPECT_TRUE(Layout("   ", box).lines.empty());
}

TEST_F(TextLayoutTest, AlignsLinesAndTheBlock) {
    struct Case {
        TextAlign align;
        VerticalAlign vertical;
        int x;
        int y;
    };
    // "abcd" is 40 px wide and 25 tall in a 100 x 100 box.
    const Case cases[] = {
        {TextAlign::Left, VerticalAlign::Top, 0, 0},
        {TextAlign::Center, VerticalAlign::Middle, 30, 37},
        {TextAlign::Right, VerticalAlign::Bottom, 60, 75},
    };
    for (const Case& c : cases) {
        TextBox box{100, 100, 20, true, c.align, c.vertical};
        TextLayoutResult r = Layout("abcd", box);
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_EQ(r.lines[0].runs[0].x, c.x) << static_cast<int>(c.align);
        EXPECT_EQ(r.lines[0].y, c.y) << static_cast<int>(c.vertical);
    }
}

TEST_F(TextLayoutTest, ShrinksToFitTheHeightBeforeCutting) {
    // Three lines of 25 px do not fit 60 px; at 16 px the words still wrap but fit.
    TextBox box{100, 60, 20, true, TextAlign::Left, VerticalAlign::Top};
    TextLayoutResult r = Layout("alpha beta gamma delta", box);
    EXPECT_TRUE(r.fits);
    EXPECT_LT(r.pixelSize, 20);
    EXPECT_GE(r.pixelSize, 12);
    EXPECT_LE(static_cast<int>(r.lines.size()) * r.lineHeight, box.height);
    // The largest size that fits: one pixel more does not.
    TextLayoutResult larger = TextLayout::LayoutAtSize(
        TextMarkup::Parse("alpha beta gamma delta", false), box, r.pixelSize + 1, false, measure);
    EXPECT_FALSE(larger.fits);
}

TEST_F(TextLayoutTest, ShrinksAWordWiderThanTheBoxRatherThanBreakingIt) {
    TextBox box{100, 100, 20, true, TextAlign::Center, VerticalAlign::Middle};
    TextLayoutResult r = Layout("Engineering", box);  // 110 px at 20
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_TRUE(r.fits);
    EXPECT_EQ(LineText(r.lines[0]), "Engineering");
    EXPECT_LE(r.lines[0].width, 100);
}

TEST_F(TextLayoutTest, AtTheSmallestSizeBreaksWordsAndShowsTheBeginning) {
    // Even at 60 % (12 px, 6 a character) the word needs 120 px: two lines of 15 px, in 20.
    TextBox box{60, 20, 20, true, TextAlign::Center, VerticalAlign::Middle};
    TextLayoutResult r = Layout("Supercalifragilistic", box);
    EXPECT_FALSE(r.fits);
    EXPECT_EQ(r.pixelSize, 12);
    ASSERT_GE(r.lines.size(), 2u);
    EXPECT_EQ(LineText(r.lines[0]), "Supercalif");
    EXPECT_EQ(r.lines[0].y, 0);  // overflowing text is not centred off the top
    for (const auto& line : r.lines) EXPECT_LE(line.width, box.width);
}

// The smallest readable size bounds the shrinking: a text that would need less is cut at that
// size, and one already at or below it does not shrink at all.
TEST_F(TextLayoutTest, ShrinkingStopsAtTheSmallestReadableSize) {
    struct Case {
        int full;
        int minimum;
        int expected;
    };
    for (const Case& c : {Case{20, 17, 17}, Case{20, 0, 12}, Case{16, 17, 16}}) {
        SCOPED_TRACE(c.full);
        TextBox box{60, 20, c.full, true, TextAlign::Center, VerticalAlign::Middle};
        box.minimumPixelSize = c.minimum;
        TextLayoutResult r = Layout("Supercalifragilistic", box);
        EXPECT_FALSE(r.fits);
        EXPECT_EQ(r.pixelSize, c.expected);
    }
    // A text that fits somewhere above the smallest size still gets the largest that fits.
    TextBox box{100, 60, 20, true, TextAlign::Left, VerticalAlign::Top};
    box.minimumPixelSize = 12;
    TextLayoutResult r = Layout("alpha beta gamma delta", box);
    EXPECT_TRUE(r.fits);
    EXPECT_GE(r.pixelSize, 12);
}

TEST_F(TextLayoutTest, WithoutWrappingKeepsOneLineAndShrinksIt) {
    TextBox box{100, 100, 20, false, TextAlign::Right, VerticalAlign::Top};
    TextLayoutResult r = Layout("one two three", box);  // 130 px at 20
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_TRUE(r.fits);
    EXPECT_LT(r.pixelSize, 20);
    TextLayoutResult cut = Layout("a very long line that never fits", box);
    ASSERT_EQ(cut.lines.size(), 1u);
    EXPECT_FALSE(cut.fits);
    EXPECT_EQ(cut.lines[0].runs[0].x, 0);  // the start shows, the end is cut
}

TEST_F(TextLayoutTest, CountsMultiByteCharactersWhenBreaking) {
    TextBox box{30, 100, 10, true, TextAlign::Left, VerticalAlign::Top};  // 5 px a character
    TextLayoutResult r = Layout("àèìòùàèìòùàèìòù", box);  // 15 characters, 75 px at 10
    EXPECT_EQ(r.pixelSize, 6);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(LineText(r.lines[0]), "àèìòùàèìòù");  // 10 characters of 3 px at size 6
    EXPECT_EQ(LineText(r.lines[1]), "àèìòù");
}

}  // namespace
