#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/ResourceReferences.h"

// `crewroll --validate-data`: loads every resource the game uses — the translations in every
// language, every picture its scenes, threat cards, dice, popups and achievements show (and
// every other picture file shipped), every sound clip, the fonts and the achievement
// configuration — and reports each problem on one line, naming the file and who uses it, so a
// broken or missing file fails CI instead of a player's game.
class DataValidator {
public:
    // `fontFile` is the --font override (empty: the default fonts through fontconfig).
    explicit DataValidator(std::string resourceDir, std::string fontFile = {});

    // Runs every check: problems to `err`, one a line, then a summary to `out` when there are
    // none. Returns the exit code (0 when everything loads, 1 otherwise).
    int Run(std::ostream& out, std::ostream& err);

    const std::vector<std::string>& Problems() const { return _problems; }

private:
    void CheckTexts();
    // `uses` are pictures named by data (the achievement configuration) rather than by code.
    void CheckPictures(std::vector<ResourceReferences::Use> uses);
    void CheckSounds();
    void CheckFonts();
    // Returns the achievement pictures of the configuration the game ends up with.
    std::vector<ResourceReferences::Use> CheckGameConfig();
    void CheckFontFile(const std::string& what, const std::string& file);
    void Problem(std::string text) { _problems.push_back(std::move(text)); }

    std::string _resourceDir;
    std::string _fontFile;
    std::vector<std::string> _problems;
    std::vector<std::string> _summary;
};
