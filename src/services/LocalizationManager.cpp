/*
 * Picks the language code, loads that language's resource into one table of keys and translations,
 * and answers lookups from it. Both setters change what GetFileName returns and then call Reload,
 * so lookups see the new language from then on. Failures leave something to show: a missing
 * resource falls back to English and then to an empty table, and an unknown key or a malformed
 * pattern yields the key.
 */
#include "services/LocalizationManager.h"

#include <fmt/args.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "persistence/GameSettings.h"
#include "platform/Engine.h"
#include "platform/IResources.h"
#include "platform/Log.h"
#include "platform/ScreenMetrics.h"
#include "services/LocalizedText.h"
#include "services/Services.h"

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters from
    // `b` as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Without the cast a byte above 127 could be negative, which std::tolower does not
               // accept.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The two characters backslash and "n" become a line break.
std::string WithLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text or precedes another character is copied unchanged.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

LocalizationManager::LocalizationManager(IResources& resources, GameSettings& settings,
                                         const ScreenMetrics& screen, Log& log)
    : _resources(resources), _settings(settings), _screen(screen), _log(log) {}

// The match is exact, so "EN" is refused although "en" is shipped.
bool LocalizationManager::IsShippedLanguage(std::string_view code) {
    return std::find(kLanguages.begin(), kLanguages.end(), code) != kLanguages.end();
}

// An unrecognised or empty name gives the fallback language.
std::string LocalizationManager::LanguageForDevice(std::string_view systemLanguage) {
    if (EqualsIgnoringCase(systemLanguage, "Spanish") ||
        EqualsIgnoringCase(systemLanguage, "Basque")) {
        return "es";
    }
    if (EqualsIgnoringCase(systemLanguage, "Catalan")) return "cat";
    return std::string(kFallbackLanguage);
}

std::string LocalizationManager::GetFileName() const {
    // SetRunLanguage has already checked this code, so it is returned without another check.
    if (!_runLanguage.empty()) return _runLanguage;
    if (_settings.HasValue(GameSettings::Setting::Language)) {
        std::string stored = _settings.GetValueString(GameSettings::Setting::Language);
        if (IsShippedLanguage(stored)) return stored;
        std::string device = LanguageForDevice(_screen.systemLanguage);
        _log.Warning("The stored language \"" + stored +
                     "\" is not one the game ships; using the device language \"" + device + "\"");
        return device;
    }
    return LanguageForDevice(_screen.systemLanguage);
}

LocalizationManager::Table LocalizationManager::Parse(std::string_view text) {
    Table table;
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        // Dropped before splitting, or each line of a CRLF file would end its translation with a
        // stray character.
        if (c != '\r') clean += c;
    }
    std::string_view rest = clean;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // The last line may lack a line break; npos + 1 would wrap to 0 and the loop would never
        // end.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        size_t colon = line.find(':');
        // Splitting at the first colon lets a translation contain more: "tid.a:1:2" gives the key
        // "tid.a" and the text "1:2".
        if (colon == std::string_view::npos || colon == 0) continue;
        table.insert_or_assign(std::string(line.substr(0, colon)),
                               WithLineBreaks(line.substr(colon + 1)));
    }
    return table;
}

void LocalizationManager::Reload() {
    std::string code = GetFileName();
    std::optional<std::string> text = _resources.LoadText("Localization/" + code);
    // When the code is already the fallback, a second attempt would only ask for the same
    // resource.
    if (!text && code != kFallbackLanguage) {
        _log.Warning("The translations for \"" + code + "\" are missing; using \"" +
                     std::string(kFallbackLanguage) + "\"");
        code = kFallbackLanguage;
        text = _resources.LoadText("Localization/" + code);
    }
    if (!text) {
        _log.Error("The translations for \"" + code + "\" are missing; texts show their keys");
    }
    // Replaced even when nothing was loaded, so no texts of the previous language remain.
    _translations = text ? Parse(*text) : Table{};
    _loadedLanguage = code;
    // Set after a failure too, so that later lookups do not repeat the load and its error.
    _loaded = true;
}

void LocalizationManager::EnsureLoaded() {
    if (!_loaded) Reload();
}

std::string LocalizationManager::Translate(const std::string& tid) {
    EnsureLoaded();
    auto found = _translations.find(tid);
    return found == _translations.end() ? tid : found->second;
}

std::string LocalizationManager::TranslateWithArgs(const std::string& tid,
                                                   const std::vector<std::string>& args) {
    std::string pattern = Translate(tid);
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    // The arguments stay texts: "{0} of {1}" with "2" and "5" gives "2 of 5", while a numeric
    // format such as {0:d} throws and the key is shown.
    for (const std::string& arg : args) store.push_back(arg);
    try {
        return fmt::vformat(pattern, store);
    } catch (const fmt::format_error& e) {
        ReportMalformed(tid, e.what());
        return tid;
    }
}

void LocalizationManager::ReportMalformed(const std::string& tid, const char* reason) {
    _log.Warning("The translation of " + tid + " is malformed (" + reason + "); showing the key");
}

bool LocalizationManager::SetLanguage(const std::string& code) {
    if (!IsShippedLanguage(code)) {
        _log.Warning("The language \"" + code + "\" is not one the game ships; not changed");
        return false;
    }
    // GetFileName prefers the run language, so leaving it set would make Reload ignore the new
    // choice.
    _runLanguage.clear();
    // Stored before Reload, which reads the setting back through GetFileName.
    _settings.SetValue(GameSettings::Setting::Language, code);
    Reload();
    return true;
}

bool LocalizationManager::SetRunLanguage(const std::string& code) {
    if (!IsShippedLanguage(code)) {
        _log.Warning("The language \"" + code + "\" is not one the game ships; not used");
        return false;
    }
    _runLanguage = code;
    Reload();
    return true;
}

bool LocalizationManager::ChangeLanguage(Engine& engine, const std::string& code) {
    if (!SetLanguage(code)) return false;
    // Must follow the reload in SetLanguage, since the labels take their texts from the loaded
    // table.
    LocalizedText::TranslateAll(engine);
    return true;
}
