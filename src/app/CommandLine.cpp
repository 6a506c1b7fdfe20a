/*
 * Turns the argument list into AppOptions and tells the caller whether to go on. CLI11 writes most
 * values straight into the options as it parses and rejects bad ones by throwing. What it cannot
 * check alone, the screen size and the language, is examined after the parse. Each way out is an
 * Outcome: the default one means carry on, the others carry an exit code and a text to print.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include "services/LocalizationManager.h"

// The options are bound by reference and filled during the parse, so they may be partly changed
// even when the outcome says to stop; use them only when proceed is true.
CommandLine::Outcome CommandLine::Parse(int argc, const char* const* argv, AppOptions& options) {
    CLI::App app{"Crewroll: a starship, six crew dice and a deck of threats."};
    app.set_version_flag("--version", std::string("crewroll ") + CREWROLL_VERSION);
    app.add_flag("--headless", options.headless, "Run without a window (with --script)");
    app.add_option("--script", options.scriptFile, "Run a script of commands headless")
        ->check(CLI::ExistingFile);
    // The range check runs inside the parse: a count of 0 ends in the catch block below and never
    // reaches the batch.
    app.add_option("--autoplay", options.autoplayGames, "Play N games with the built-in player")
        ->check(CLI::Range(1, 1000000));
    app.add_option("--jobs", options.jobs,
                   "With --autoplay: play on J threads (default: one per core)")
        ->check(CLI::Range(1, 4096));
    app.add_flag("--narrate", options.narrate, "With --autoplay: print one line per event");
    app.add_option("--seed", options.seed, "Seed of the random generators");
    app.add_option("--data-dir", options.dataDir, "Folder of the saved records");
    app.add_option("--config-dir", options.configDir, "Folder of the settings");
    app.add_option("--resources", options.resourceDir, "Folder of the game's resources");
    // CLI11 keeps a reference to this string, so it must live until parse has returned. It is
    // split into width and height afterwards.
    std::string screen;
    app.add_option("--screen", screen, "Screen size in pixels, WxH (forces a phone or tablet)");
    app.add_option("--dpi", options.dpi, "Screen dots per inch")->check(CLI::Range(20.0f, 2000.0f));
    app.add_option("--difficulty", options.difficulty, "easy, medium or hard")
        ->check(CLI::IsMember({"easy", "medium", "hard"}));
    app.add_option("--font", options.font, "Font file for the text");
    // The pointer is kept so that --windowed can name this flag as its opposite; giving both is a
    // parse error.
    auto* fullscreen =
        app.add_flag("--fullscreen", options.fullscreen, "Open the window full screen");
    app.add_flag("--windowed", options.windowed,
                 "Open the game in a window (by default it opens as it was left)")
        ->excludes(fullscreen);
    app.add_flag("--mute", options.mute,
                 "No music nor sound for this run (the sound settings are not changed)");
    app.add_option("--lang", options.language,
                   "Language for this run: en, es or cat (the stored choice is not changed)");
    app.add_flag("--validate-data", options.validateData,
                 "Load every resource and report what is missing or broken");
    app.footer(
        "Keys in the window: Space or Enter presses the button under the dice (or the marked "
        "button of a popup), 1 to 6 pick a crew die, the arrow keys and Tab move through the "
        "rows and buttons of a popup or of the menu's message, Escape goes back, Ctrl+Z undoes, "
        "the mouse wheel scrolls a list, F11 or Alt+Enter switches full screen, F1 or ? shows "
        "the keys.\n"
        "The window's size, place and full-screen state are kept in window.json in the "
        "settings folder.");
    // CLI11 throws for --help and --version too, not just for mistakes, so a normal request also
    // leaves through the catch block, with exit code 0.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        Outcome out;
        out.proceed = false;
        out.exitCode = e.get_exit_code();
        out.message = e.get_exit_code() == 0
                          ? (e.what() == std::string("--version") ? std::string("") : app.help())
                          : std::string(e.what());
        // The exception is caught by its base class, so its real type decides the text: the
        // version line, the help, or else the message chosen above.
        if (dynamic_cast<const CLI::CallForVersion*>(&e)) {
            out.message = std::string("crewroll ") + CREWROLL_VERSION;
        } else if (dynamic_cast<const CLI::CallForHelp*>(&e) ||
                   dynamic_cast<const CLI::CallForAllHelp*>(&e)) {
            out.message = app.help();
        }
        return out;
    }
    // Empty means --screen was not given, and the width and height in the options keep their
    // values.
    if (!screen.empty()) {
        int w = 0, h = 0;
        char x = 0;
        // For "1080x1920" the three conversions give 1080, 'x' and 1920. "1080x" stops after two
        // and is refused, as is "90x800", whose width is under 100.
        if (std::sscanf(screen.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') ||
            w < 100 || h < 100 || w > 20000 || h > 20000) {
            return {false, 2, "--screen takes a size such as 1080x1920"};
        }
        // Stored only once both numbers have passed, so a refused size leaves the options' width
        // and height as they were.
        options.screenWidth = w;
        options.screenHeight = h;
    }
    // Checked against the shipped list, never used as a path.
    if (!options.language.empty() && !LocalizationManager::IsShippedLanguage(options.language)) {
        std::string shipped;
        // The separator goes before each code but the first: "en" grows to "en, es".
        for (std::string_view code : LocalizationManager::kLanguages) {
            shipped += (shipped.empty() ? "" : ", ") + std::string(code);
        }
        return {false, 2,
                "--lang: \"" + options.language + "\" is not a language the game ships (" +
                    shipped + ")"};
    }
    // A script implies --headless, so --script alone is enough.
    if (!options.scriptFile.empty() && !options.headless) options.headless = true;
    // An Outcome with its defaults: proceed is true, the exit code 0 and the message empty.
    return {};
}
