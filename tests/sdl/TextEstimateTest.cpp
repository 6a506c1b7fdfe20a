#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/Log.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/TextLayout.h"
#include "screens/QuickReference.h"
#include "ui/PopupWidgets.h"

namespace {

// The text of `tid` in `language`, with its "\n" turned into line breaks, as the game shows it.
std::string Text(const std::string& language, const std::string& tid) {
    std::ifstream in(std::string(CREWROLL_RESOURCE_DIR) + "/Localization/" + language + ".txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(tid + ":", 0) != 0) continue;
        std::string text = line.substr(tid.size() + 1), out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
                out += '\n';
                ++i;
            } else {
                out += text[i];
            }
        }
        return out;
    }
    return tid;
}

// The height a text box is given from the estimate holds the text at its full size, with at
// most one line to spare: the text neither shrinks nor leaves a gap after it.
TEST(TextEstimateTest, TheQuickReferenceSectionsGetTheHeightTheirTextTakes) {
    Log log;
    log.SetStderrThreshold(Log::Level::Error);
    FontLibrary fonts(log);
    ASSERT_TRUE(fonts.IsReady());
    const float width = 444, size = 20;
    for (const char* language : {"en", "es", "cat"})
        for (const char* tid : QuickReference::kSections) {
            SCOPED_TRACE(language);
            const std::string text = Text(language, tid);
            const float estimate = PopupWidgets::EstimateTextHeight(text, width, size);
            TextBox box{static_cast<int>(width), static_cast<int>(estimate),
                        static_cast<int>(size),  true,
                        TextAlign::Left,         VerticalAlign::Top};
            TextLayoutResult laid = TextLayout::Layout(text, false, box, fonts);
            const int used = static_cast<int>(laid.lines.size()) * laid.lineHeight;
            EXPECT_EQ(laid.pixelSize, static_cast<int>(size)) << tid << " shrinks";
            EXPECT_LE(estimate - static_cast<float>(used), static_cast<float>(laid.lineHeight + 2))
                << tid << " leaves a gap";
        }
}

}  // namespace
