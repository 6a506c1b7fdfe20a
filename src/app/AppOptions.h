#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "persistence/GameSettings.h"

// What the command line asked for.
struct AppOptions {
    bool headless = false;
    std::string scriptFile;
    int autoplayGames = 0;
    int jobs = 0;  // threads of --autoplay; 0: one per core
    bool narrate = false;
    std::optional<uint32_t> seed;
    std::string dataDir;    // empty: $XDG_DATA_HOME/crewroll
    std::string configDir;  // empty: $XDG_CONFIG_HOME/crewroll
    std::string resourceDir;
    std::optional<int> screenWidth;
    std::optional<int> screenHeight;
    std::optional<float> dpi;
    std::string difficulty;  // easy, medium or hard; empty keeps the stored one
    std::string font;
    bool fullscreen = false;  // --fullscreen
    bool windowed = false;    // --windowed; with neither, the window opens as it was left
    bool mute = false;        // no music nor sound this run; the settings are not changed
    std::string language;     // a shipped language code for this run; empty: the stored one
    bool validateData = false;
    bool version = false;

    // The difficulty asked for with --difficulty, if any.
    std::optional<GameSettings::Difficulty> ChosenDifficulty() const {
        GameSettings::Difficulty d;
        if (!difficulty.empty() && GameSettings::DifficultyFromName(difficulty, d)) return d;
        return std::nullopt;
    }
};
