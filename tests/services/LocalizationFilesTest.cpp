// Checks the shipped translation tables against each other and against every key the code names.
// The tables are parsed here by the same line rules the game uses, without any game class, so a
// broken table fails here even if the loader changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

#ifdef CREWROLL_SOURCE_DIR
// The build may name the source tree; otherwise it is looked for beside the resources.
const fs::path kSourceDir = CREWROLL_SOURCE_DIR;
#else
const fs::path kSourceDir = CREWROLL_RESOURCE_DIR "/../src";
#endif
// CREWROLL_RESOURCE_DIR must be a string literal, since the two parts are joined at compile time.
const fs::path kLocalizationDir = CREWROLL_RESOURCE_DIR "/Localization";

// These are the file names without ".txt" and also the suffixes of the test names. The first one
// is the reference for the placeholder comparison.
const std::vector<std::string> kLanguages = {"en", "es", "cat"};

// The text is everything after the first colon, untrimmed; lines count from 1.
struct Entry {
    std::string text;
    int line = 0;
};

struct Table {
    // Tells a file that could not be opened from one that is empty.
    bool loaded = false;
    // The bytes as read, carriage returns included, so that an offset reported for bad UTF-8 is
    // the offset in the file.
    std::string raw;
    std::map<std::string, Entry> entries;
    // Lines the runtime would silently drop or overwrite: each one is a lost text.
    std::vector<std::string> problems;
};

std::string ReadWholeFile(const fs::path& path, bool* ok) {
    // Binary mode keeps line endings as they are on every platform. ok tells only whether the file
    // opened.
    std::ifstream in(path, std::ios::binary);
    *ok = static_cast<bool>(in);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Carriage returns are dropped anywhere, lines split at line feeds, the key is what precedes the
// first colon. Blank lines and "#" lines are the only lines allowed to carry no entry.
Table ParseTable(const std::string& raw) {
    Table table;
    table.loaded = true;
    table.raw = raw;
    std::string text;
    for (char c : raw) {
        if (c != '\r') text += c;
    }
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::string where = "line " + std::to_string(number) + ": ";
        const size_t colon = line.find(':');
        // A colon in the first column would give an empty key, so the line counts as having no
        // entry.
        if (colon == std::string::npos || colon == 0) {
            const bool blank = line.find_first_not_of(" \t") == std::string::npos;
            // An empty line counts as blank, so line[0] is read only when there is a character.
            if (!blank && line[0] != '#') {
                table.problems.push_back(where + "ignored by the loader: " + line);
            }
            continue;
        }
        // Later colons belong to the text: "tid.a:b:c" gives the key "tid.a" and the text "b:c". A
        // "#" line with a colon becomes an entry too, and the check for the "tid." prefix then
        // reports it.
        const std::string key = line.substr(0, colon);
        if (table.entries.count(key) != 0) {
            table.problems.push_back(where + "duplicate key " + key + " (first on line " +
                                     std::to_string(table.entries[key].line) + ")");
        }
        // The later of two lines with one key wins, after the duplicate has been noted.
        table.entries[key] = Entry{line.substr(colon + 1), number};
    }
    return table;
}

const Table& LoadTable(const std::string& language) {
    // Each file is read once, and a failed read is remembered as well. Adding to a std::map moves
    // no element, so a returned reference stays valid while other tables are loaded.
    static std::map<std::string, Table> cache;
    auto found = cache.find(language);
    if (found != cache.end()) return found->second;
    bool ok = false;
    const std::string raw = ReadWholeFile(kLocalizationDir / (language + ".txt"), &ok);
    Table table = ok ? ParseTable(raw) : Table{};
    return cache.emplace(language, std::move(table)).first->second;
}

bool IsValidUtf8(const std::string& s, size_t* badOffset) {
    size_t i = 0;
    while (i < s.size()) {
        // Plain char may be signed, which would make every byte from 0x80 up negative and break
        // the comparisons.
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        if (c < 0x80) {
            extra = 0;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
        } else {
            *badOffset = i;
            // Reached by a continuation byte without a lead, by 0xC0 and 0xC1, which could only
            // start overlong forms, and by bytes above 0xF4, beyond the Unicode range. badOffset
            // is written on failure only.
            return false;
        }
        // The sequence runs past the end: with 3 bytes in all, a lead at index 1 that needs 2 more
        // gives 1 + 2 >= 3.
        if (i + extra >= s.size()) {
            *badOffset = i;
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            // Continuation bytes have the form 10xxxxxx.
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                *badOffset = i;
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

// The indices of the "{N}" placeholders. Any other brace would make fmt throw when the text is
// formatted, so it is reported in `error`.
std::set<int> Placeholders(const std::string& text, std::string* error) {
    // A set, so the order and repetition of placeholders do not matter: "{1} of {0}, {1}" gives 0
    // and 1.
    std::set<int> indices;
    for (size_t i = 0; i < text.size(); ++i) {
        // The closing brace of a valid placeholder is jumped over below, so one met here has no
        // opening brace.
        if (text[i] == '}') {
            *error = "stray '}' at column " + std::to_string(i + 1);
            return indices;
        }
        if (text[i] != '{') continue;
        const size_t close = text.find('}', i);
        const std::string inside =
            close == std::string::npos ? std::string() : text.substr(i + 1, close - i - 1);
        // At most two digits, which also keeps std::stoi within range. "{}" fails as empty, and
        // "{{0}}" fails because its inside reads "{0".
        const bool digits = !inside.empty() && inside.size() < 3 &&
                            inside.find_first_not_of("0123456789") == std::string::npos;
        if (!digits) {
            *error = "brace that is not a {N} placeholder at column " + std::to_string(i + 1);
            return indices;
        }
        indices.insert(std::stoi(inside));
        // The loop's increment then steps past the closing brace.
        i = close;
    }
    return indices;
}

// Builds the form used in failure messages, such as "{0,2}", in ascending order.
std::string Join(const std::set<int>& values) {
    std::string out;
    for (int v : values) out += (out.empty() ? "" : ",") + std::to_string(v);
    return "{" + out + "}";
}

bool IsIdentifierChar(char c) {
    // std::isalnum is undefined for negative values, hence the cast.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

struct Literal {
    std::string text;
    int line = 0;
};

// The contents of the string literals of one C++ source, skipping comments, character literals
// and digit separators, and reading raw strings whole. Escapes are left as written.
std::vector<Literal> StringLiterals(const std::string& src) {
    std::vector<Literal> literals;
    const size_t n = src.size();
    size_t i = 0;
    auto lineAt = [&src](size_t pos) {
        // Counts line feeds from the start of the source each time, which is acceptable because
        // only kept literals ask for a line.
        return 1 + static_cast<int>(std::count(src.begin(), src.begin() + pos, '\n'));
    };
    // Called with i on the opening quote; leaves i just past the closing one.
    auto quoted = [&](char quote, bool keep) {
        const size_t start = ++i;
        // A literal without its closing quote ends at the line feed, so it cannot swallow the
        // lines that follow.
        while (i < n && src[i] != quote && src[i] != '\n') {
            // A backslash takes the next character with it, so \" does not end the literal. At the
            // end of the source this can carry i past n, hence the std::min below.
            i += src[i] == '\\' ? 2 : 1;
        }
        if (keep) literals.push_back({src.substr(start, std::min(i, n) - start), lineAt(start)});
        ++i;
    };
    while (i < n) {
        const char c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            i = src.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            i = src.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // A number, with its digit separators and exponent signs, as the preprocessor reads it.
            ++i;
            // Without this branch the quotes in 1'000'000 would be taken for character literals.
            while (i < n) {
                const char d = src[i];
                if (IsIdentifierChar(d) || d == '.') {
                    ++i;
                } else if (d == '\'' && i + 1 < n && IsIdentifierChar(src[i + 1])) {
                    i += 2;
                } else if ((d == '+' || d == '-') &&
                           std::string("eEpP").find(src[i - 1]) != std::string::npos) {
                    // A sign belongs to the number only right after an exponent letter: 1e+5 is
                    // one number, while 1+5 stops at the plus.
                    ++i;
                } else {
                    break;
                }
            }
        } else if (IsIdentifierChar(c)) {
            const size_t start = i;
            while (i < n && IsIdentifierChar(src[i])) ++i;
            // The whole word is taken at once, so digits inside a name do not start a number. A
            // prefix such as u8 ends here too, and its quote is handled in the next round.
            const std::string word = src.substr(start, i - start);
            const bool rawPrefix =
                word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR";
            if (rawPrefix && i < n && src[i] == '"') {
                const size_t open = src.find('(', i);
                if (open == std::string::npos) break;
                // The delimiter is part of the end mark: R"x(...)x" closes only at )x", so quotes
                // and brackets inside do no harm.
                const std::string close = ")" + src.substr(i + 1, open - i - 1) + "\"";
                const size_t end = src.find(close, open + 1);
                if (end == std::string::npos) break;
                literals.push_back({src.substr(open + 1, end - open - 1), lineAt(open)});
                // Continues behind the closing quote, which would otherwise open a new literal.
                i = end + close.size();
            }
        } else if (c == '"') {
            quoted('"', true);
        } else if (c == '\'') {
            quoted('\'', false);
        } else {
            ++i;
        }
    }
    return literals;
}

// A literal names a key when it is one whole "tid." key; one that ends in "." is the stem of a
// family whose members the code completes at run time, so it names nothing by itself.
bool IsKeyLiteral(const std::string& s) {
    // back() needs a string that is not empty, which the prefix test before it guarantees.
    if (s.rfind("tid.", 0) != 0 || s.back() == '.') return false;
    for (char c : s) {
        // Spaces, backslashes and braces all disqualify, so a message that merely begins with
        // "tid." is not taken for a key.
        if (!IsIdentifierChar(c) && c != '.') return false;
    }
    return true;
}

// The parameter is a language name, so the tests below run once for each table.
class LocalizationFileTest : public ::testing::TestWithParam<std::string> {};

TEST_P(LocalizationFileTest, EveryLineIsAnEntryTheLoaderKeeps) {
    const Table& table = LoadTable(GetParam());
    ASSERT_TRUE(table.loaded) << "cannot read " << kLocalizationDir / (GetParam() + ".txt");
    size_t bad = 0;
    EXPECT_TRUE(IsValidUtf8(table.raw, &bad)) << "invalid UTF-8 at byte " << bad;
    EXPECT_FALSE(table.entries.empty());
    // Reports each lost line as a failure of its own instead of stopping at the first.
    for (const std::string& problem : table.problems) ADD_FAILURE() << problem;
    for (const auto& [key, entry] : table.entries) {
        EXPECT_EQ(key.rfind("tid.", 0), 0u) << "line " << entry.line << ": key " << key;
    }
}

TEST_P(LocalizationFileTest, TranslationsHaveTextAndOnlyPlaceholderBraces) {
    const Table& table = LoadTable(GetParam());
    ASSERT_TRUE(table.loaded);
    for (const auto& [key, entry] : table.entries) {
        std::string visible = entry.text;
        // The tables write a line break as a backslash and an n, two characters. They are removed
        // first, so that a text of nothing but line breaks counts as empty.
        for (size_t at; (at = visible.find("\\n")) != std::string::npos;) visible.erase(at, 2);
        EXPECT_NE(visible.find_first_not_of(" \t"), std::string::npos)
            << "line " << entry.line << ": " << key << " has no text";
        std::string error;
        Placeholders(entry.text, &error);
        EXPECT_TRUE(error.empty()) << "line " << entry.line << ": " << key << ": " << error;
    }
}

std::string LanguageName(const ::testing::TestParamInfo<std::string>& language) {
    // googletest accepts only letters, digits and underscores in such names and needs them to be
    // unique, which a new language code must respect.
    return language.param;
}

INSTANTIATE_TEST_SUITE_P(Languages, LocalizationFileTest, ::testing::ValuesIn(kLanguages),
                         LanguageName);

TEST(LocalizationFiles, EveryLanguageHasTheSameKeys) {
    for (const std::string& a : kLanguages) {
        // Each pair is taken in both directions, so a key missing from either side is reported
        // against the table that lacks it.
        for (const std::string& b : kLanguages) {
            if (a == b) continue;
            ASSERT_TRUE(LoadTable(a).loaded && LoadTable(b).loaded);
            for (const auto& [key, entry] : LoadTable(a).entries) {
                EXPECT_EQ(LoadTable(b).entries.count(key), 1u)
                    << key << " (" << a << ".txt line " << entry.line << ") is missing from " << b
                    << ".txt";
            }
        }
    }
}

TEST(LocalizationFiles, PlaceholdersMatchAcrossLanguages) {
    const Table& reference = LoadTable(kLanguages.front());
    ASSERT_TRUE(reference.loaded);
    for (const auto& [key, entry] : reference.entries) {
        // Brace errors are the business of the test run for each language; here only the indices
        // count.
        std::string ignored;
        const std::set<int> expected = Placeholders(entry.text, &ignored);
        for (const std::string& language : kLanguages) {
            // The end iterator below belongs to the same map because LoadTable returns the cached
            // table both times.
            const auto other = LoadTable(language).entries.find(key);
            if (other == LoadTable(language).entries.end()) continue;  // reported by the key test
            const std::set<int> actual = Placeholders(other->second.text, &ignored);
            // A translation may reorder or repeat its placeholders, but not drop one or add one.
            EXPECT_EQ(actual, expected)
                << key << ": " << language << ".txt has " << Join(actual) << ", "
                << kLanguages.front() << ".txt has " << Join(expected);
        }
    }
}

TEST(LocalizationFiles, EveryKeyNamedInTheSourceIsTranslated) {
    // Without this check the directory iterator would throw when the path is missing.
    ASSERT_TRUE(fs::is_directory(kSourceDir)) << "no source tree at " << kSourceDir;
    const std::set<std::string> extensions = {".h", ".hpp", ".cpp", ".cc", ".inl", ".ipp"};
    for (const auto& file : fs::recursive_directory_iterator(kSourceDir)) {
        if (!file.is_regular_file() || extensions.count(file.path().extension().string()) == 0) {
            continue;
        }
        bool ok = false;
        const std::string src = ReadWholeFile(file.path(), &ok);
        ASSERT_TRUE(ok) << "cannot read " << file.path();
        for (const Literal& literal : StringLiterals(src)) {
            // Stems such as "tid.enemy." are passed over, so the members of a family are not
            // checked here.
            if (!IsKeyLiteral(literal.text)) continue;
            for (const std::string& language : kLanguages) {
                EXPECT_EQ(LoadTable(language).entries.count(literal.text), 1u)
                    << literal.text << " (" << fs::relative(file.path(), kSourceDir).string() << ":"
                    << literal.line << ") is missing from " << language << ".txt";
            }
        }
    }
}

// The source check above passes vacuously if the scan misses literals, so the scan itself is
// pinned on the constructs that could hide or invent a key.
TEST(LocalizationSourceScan, FindsKeysInStringLiteralsOnly) {
    // The delimiter src lets the sample hold a raw string of its own without ending this one.
    const std::string src = R"src(
        // "tid.comment.line"
        /* "tid.comment.block" */
        int big = 1'000'000; auto q = '"'; auto e = 1e+5;
        const char* a = "tid.plain.key";
        const char* b = R"x(tid.raw.key)x";
        const char* c = "tid.enemy.";
        const char* d = "tid.with \"quote\"";
        const char* f = "tid.after.escapes";
    )src";
    std::set<std::string> keys;
    for (const Literal& literal : StringLiterals(src)) {
        if (IsKeyLiteral(literal.text)) keys.insert(literal.text);
    }
    // The quote inside '"' must not open a string, or the keys after it would be lost. The stem
    // and the text with escaped quotes are read but are not keys, and the last key shows that the
    // scan finds its place again after escapes.
    EXPECT_EQ(keys, (std::set<std::string>{"tid.plain.key", "tid.raw.key", "tid.after.escapes"}));
}

}  // namespace
