#include <gtest/gtest.h>

#include <string>

#include "persistence/GameSettings.h"
#include "platform/DiskResources.h"
#include "platform/Log.h"
#include "platform/MemoryPreferences.h"
#include "platform/ScreenMetrics.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/TextLayout.h"
#include "screens/QuickReference.h"
#include "services/LocalizationManager.h"
#include "ui/PopupWidgets.h"

namespace {

// The height a text box is given from the estimate holds the text at its full size, with at
// most one line to spare: the text neither shrinks nor leaves a gap after it.
TEST(TextEstimateTest, TheQuickReferenceSectionsGetTheHeightTheirTextTakes) {
    Log log;
    log.SetStderrThreshold(Log::Level::Error);
    FontLibrary fonts(log);
    ASSERT_TRUE(fonts.IsReady());
    // The texts as the game shows them, line breaks included.
    DiskResources resources{CREWROLL_RESOURCE_DIR};
    MemoryPreferences preferences;
    GameSettings settings{preferences};
    ScreenMetrics screen;
    LocalizationManager localization{resources, settings, screen, log};
    const float width = 444, size = 20;
    for (const char* language : {"en", "es", "cat"})
        for (const char* tid : QuickReference::kSections) {
            SCOPED_TRACE(language);
            ASSERT_TRUE(localization.SetLanguage(language));
            const std::string text = localization.Translate(tid);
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
