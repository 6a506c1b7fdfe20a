/*
 * Checks how a locale code becomes a language name and how a frame rate becomes a sleep time. The
 * language tests call the conversion directly, then once through SDL with LANG changed for the
 * purpose. The first pacer test changes one ScreenMetrics step by step, so each expectation rests
 * on the settings made above it.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/ScreenMetrics.h"
#include "platform/sdl/FramePacer.h"
#include "platform/sdl/SystemLanguage.h"

namespace {

TEST(SystemLanguageTest, NamesTheLanguageOfALocaleCode) {
    struct Case {
        const char* code;
        const char* name;
    };
    const Case cases[] = {
        {"es", "Spanish"},
        {"es_ES", "Spanish"},
        {"es-419", "Spanish"},
        {"ca", "Catalan"},
        {"ca_ES@valencia", "Catalan"},
        {"eu-ES", "Basque"},
        {"de_DE.UTF-8", "German"},
        {"EN", "English"},
        {"pt_BR", "Portuguese"},
        {"C", "English"},
        {"POSIX", "English"},
        {"", "English"},
        {"xx", "Unknown"},
        {"zz_ZZ", "Unknown"},
    };
    for (const Case& c : cases) EXPECT_EQ(SystemLanguage::FromLocaleCode(c.code), c.name) << c.code;
}

TEST(SystemLanguageTest, ReadsThePreferredLocaleFromSdl) {
    const char* old = SDL_getenv("LANG");
    // Copied now, because the pointer from SDL_getenv may not survive the SDL_setenv below.
    std::string saved = old ? old : "";
    SDL_setenv("LANG", "ca_ES.UTF-8", 1);
    EXPECT_EQ(SystemLanguage::FromSdl(), "Catalan");
    // LANG belongs to the whole process, so it is put back for later tests. The check above is an
    // EXPECT, which does not return early on failure.
    if (old) {
        SDL_setenv("LANG", saved.c_str(), 1);
    } else {
        unsetenv("LANG");
    }
}

TEST(FramePacerTest, AimsAtTheRateThatSyncOrTheGameAsksFor) {
    ScreenMetrics m;
    m.refreshRate = 60;
    EXPECT_EQ(FramePacer::TargetFrameRate(m), 60);  // sync on by default
    // One frame for every two refreshes: 60 / 2 = 30.
    m.SetVSyncCount(2);
    EXPECT_EQ(FramePacer::TargetFrameRate(m), 30);
    m.SetVSyncCount(0);
    m.SetTargetFrameRate(45);
    EXPECT_EQ(FramePacer::TargetFrameRate(m), 45);
    m.SetTargetFrameRate(-1);
    m.refreshRate = 0;  // unknown refresh rate
    EXPECT_EQ(FramePacer::TargetFrameRate(m), 60);
}

TEST(FramePacerTest, SleepsWhatIsLeftOfTheFrame) {
    // A frame at 60 lasts 16.67 ms; the 4 ms already spent leave 12.67, cut to 12.
    EXPECT_EQ(FramePacer::DelayMilliseconds(0.004, 60), 12u);
    EXPECT_EQ(FramePacer::DelayMilliseconds(0.016, 60), 0u);  // less than two milliseconds left
    EXPECT_EQ(FramePacer::DelayMilliseconds(0.050, 60), 0u);  // late: no sleep
    EXPECT_EQ(FramePacer::DelayMilliseconds(0.0, 0), 0u);
}

}  // namespace
