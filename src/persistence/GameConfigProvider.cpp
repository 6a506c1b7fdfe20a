/*
 * Loads the configuration once, in the constructor, and folds whatever went wrong into a single
 * error line. A missing resource gives the built-in configuration, while a flawed one keeps the
 * parts that Parse could use.
 */
#include "persistence/GameConfigProvider.h"

#include <optional>
#include <string>

#include "platform/IResources.h"
#include "platform/Log.h"

GameConfigProvider::GameConfigProvider(const IResources& resources, Log& log) {
    std::optional<std::string> text = resources.LoadText(GameConfig::kResourcePath);
    if (!text) {
        log.Error(std::string("The configuration resource ") + GameConfig::kResourcePath +
                  " is missing; using the built-in achievements");
        _gameConfig = GameConfig::Defaults();
        return;
    }
    std::vector<std::string> problems;
    _gameConfig = GameConfig::Parse(*text, problems);
    if (problems.empty()) return;
    std::string line = std::string("The configuration resource ") + GameConfig::kResourcePath +
                       " has problems (built-in entries used instead):";
    // Two problems "a" and "b" end the line with " a; b".
    for (size_t i = 0; i < problems.size(); ++i) line += (i == 0 ? " " : "; ") + problems[i];
    log.Error(line);
}
