#pragma once

#include <string>
#include <string_view>

// The device language as the game names it: the English name of a language ("Spanish",
// "Catalan", "Basque"), from a locale code such as "es", "ca_ES" or "eu-ES".
class SystemLanguage {
public:
    // "Unknown" for a code that names no known language; "English" for the C locale.
    static std::string FromLocaleCode(std::string_view code);
    // The first preferred locale that SDL reports, or "English" when it reports none.
    static std::string FromSdl();
};
