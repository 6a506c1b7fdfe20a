/*
 * Parses the command line and runs one mode, whose result becomes the exit status; when several
 * are asked for, data validation wins over autoplay, then the headless script, then the window.
 */
#include <iostream>

#include "app/AppPlatform.h"
#include "app/AutoplayApp.h"
#include "app/CommandLine.h"
#include "app/DataValidator.h"
#include "app/HeadlessApp.h"
#include "app/WindowApp.h"

int main(int argc, char** argv) {
    AppOptions options;
    CommandLine::Outcome outcome = CommandLine::Parse(argc, argv, options);
    if (!outcome.proceed) {
        (outcome.exitCode == 0 ? std::cout : std::cerr) << outcome.message << "\n";
        return outcome.exitCode;
    }
    // A standard exception from any mode ends here as one message and status 1; parsing the
    // options happens outside this guard.
    try {
        // Every mode reads the resources: a missing folder is said once, before anything opens.
        if (auto missing =
                AppPlatform::MissingResourceDirMessage(AppPlatform::FindResourceDir(options))) {
            std::cerr << *missing << "\n";
            return 1;
        }
        if (options.validateData) {
            return DataValidator(AppPlatform::FindResourceDir(options), options.font)
                .Run(std::cout, std::cerr);
        }
        if (options.autoplayGames > 0) return AutoplayApp::Run(options, std::cout, std::cerr);
        if (options.headless) {
            // The resource check comes earlier, so a missing folder gives status 1 even when the
            // script is missing too.
            if (options.scriptFile.empty()) {
                std::cerr << "--headless needs --script FILE\n";
                return 2;
            }
            return HeadlessApp::RunScript(options);
        }
        return WindowApp::Run(options);
    } catch (const std::exception& e) {
        std::cerr << "crewroll: " << e.what() << "\n";
        return 1;
    }
}
