#pragma once

#include <fmt/format.h>

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Engine;
class GameSettings;
class IResources;
class Log;
class ScreenMetrics;
class Services;

// The table of translations for the current language: every text the player reads is looked
// up here by its "tid." key. The table is loaded at first use and replaced only by Reload.
//     Services::Of(engine).Localization().Translate("tid.interact.roll")
//     Services::Of(engine).Localization().TranslateFormat("tid.interaction.damage", 2)
class LocalizationManager {
public:
    using Table = std::unordered_map<std::string, std::string>;

    // The languages the game ships; a stored code is used only when it is one of them, so a
    // setting can never name another file.
    static constexpr std::array<std::string_view, 3> kLanguages = {"en", "es", "cat"};
    static constexpr std::string_view kFallbackLanguage = "en";

    LocalizationManager(IResources& resources, GameSettings& settings, const ScreenMetrics& screen,
                        Log& log);

    // The translation of `tid`, line breaks included; the key itself when the table lacks it.
    std::string Translate(const std::string& tid);
    // The translation of `tid` with its {0}, {1}, ... placeholders filled with `args`; the key
    // itself when the translation is not a valid pattern for these arguments.
    template <class... Args>
    std::string TranslateFormat(const std::string& tid, const Args&... args) {
        std::string pattern = Translate(tid);
        try {
            return fmt::format(fmt::runtime(pattern), args...);
        } catch (const fmt::format_error& e) {
            ReportMalformed(tid, e.what());
            return tid;
        }
    }

    // The same with the arguments given as texts, for a label that keeps its arguments and
    // fills them in again after a change of language.
    std::string TranslateWithArgs(const std::string& tid, const std::vector<std::string>& args);

    // Loads the table again for the language GetFileName now gives.
    void Reload();
    // The language code: the language chosen for this run, else the player's stored choice
    // when it is a shipped language, otherwise the device's language.
    std::string GetFileName() const;
    // A language for this run only (the command line's --lang), stored nowhere; refuses a code
    // the game does not ship. A choice the player makes in the game replaces it.
    bool SetRunLanguage(const std::string& code);
    // The code of the language whose table is loaded ("en" after a fallback); empty before the
    // first load.
    const std::string& LoadedLanguage() const { return _loadedLanguage; }
    // Stores the player's choice of language and reloads the table; refuses (with a
    // diagnostic) a code the game does not ship. Labels are re-translated by
    // LocalizedText::TranslateAll, or both at once by ChangeLanguage.
    bool SetLanguage(const std::string& code);
    // The language popup's whole change: store, reload, re-translate every label of the scene.
    bool ChangeLanguage(Engine& engine, const std::string& code);

    static bool IsShippedLanguage(std::string_view code);
    // The code for a device language given by its English name.
    static std::string LanguageForDevice(std::string_view systemLanguage);
    // Reads a table in the resource format: carriage returns dropped, one "key:translation" a
    // line split at the first colon, lines without a key ignored, a later key winning, and
    // backslash-n standing for a line break.
    static Table Parse(std::string_view text);

private:
    void EnsureLoaded();
    void ReportMalformed(const std::string& tid, const char* reason);

    IResources& _resources;
    GameSettings& _settings;
    const ScreenMetrics& _screen;
    Log& _log;
    Table _translations;
    std::string _loadedLanguage;
    std::string _runLanguage;
    bool _loaded = false;
};
