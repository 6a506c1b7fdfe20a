/*
 * Reduces a locale code to its language part, puts it in lower case and looks it up in a fixed
 * table of codes and English names. FromSdl takes the system's first preferred locale and hands
 * its language to FromLocaleCode, so both entry points share one set of names. Nothing is kept
 * between calls.
 */
#include "platform/sdl/SystemLanguage.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace {
// ISO 639 codes (two letters, and the three-letter ones that systems use) of the languages a
// device may report.
constexpr std::array<std::pair<std::string_view, std::string_view>, 48> kLanguages{{
    {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},     {"be", "Belarusian"},
    {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"zh", "Chinese"},    {"cs", "Czech"},
    {"da", "Danish"},        {"nl", "Dutch"},         {"en", "English"},    {"et", "Estonian"},
    {"fo", "Faroese"},       {"fi", "Finnish"},       {"fr", "French"},     {"de", "German"},
    {"el", "Greek"},         {"he", "Hebrew"},        {"iw", "Hebrew"},     {"hu", "Hungarian"},
    {"is", "Icelandic"},     {"id", "Indonesian"},    {"in", "Indonesian"}, {"it", "Italian"},
    {"ja", "Japanese"},      {"ko", "Korean"},        {"lv", "Latvian"},    {"lt", "Lithuanian"},
    {"no", "Norwegian"},     {"nb", "Norwegian"},     {"nn", "Norwegian"},  {"pl", "Polish"},
    {"pt", "Portuguese"},    {"ro", "Romanian"},      {"ru", "Russian"},    {"sh", "SerboCroatian"},
    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"},     {"sl", "Slovenian"},
    {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},       {"tr", "Turkish"},
    {"uk", "Ukrainian"},     {"vi", "Vietnamese"},    {"hi", "Hindi"},      {"cat", "Catalan"},
}};
}  // namespace

std::string SystemLanguage::FromLocaleCode(std::string_view code) {
    // With no separator, `end` is npos and the whole code is taken: "ca_ES" gives "ca", "es" stays
    // "es".
    size_t end = code.find_first_of("_-.@");
    std::string language(code.substr(0, end));
    // std::tolower is undefined for negative values, hence the unsigned char parameter.
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // An empty language also comes from a code that starts with a separator, such as "_ES".
    if (language.empty() || language == "c" || language == "posix") return "English";
    for (const auto& [iso, name] : kLanguages) {
        if (language == iso) return std::string(name);
    }
    return "Unknown";
}

std::string SystemLanguage::FromSdl() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return "English";
    std::string name = "English";
    if (locales[0].language) name = FromLocaleCode(locales[0].language);
    // SDL hands the array over to the caller; `name` holds its own copy of the text by now.
    SDL_free(locales);
    return name;
}
