/*
 * Copies five threat-deck settings from a stored custom game into a separate value, so later edits
 * to the config do not reach it.
 */
#include "threats/CustomThreatRules.h"

#include "persistence/CustomGameConfig.h"

CustomThreatRules CustomThreatRules::From(const CustomGameConfig& config) {
    CustomThreatRules rules;
    rules.ExcludedEnemies = config.ExcludedEnemies;
    rules.NDontPanics = config.NDontPanics;
    rules.NTotalThreats = config.NTotalThreats;
    rules.NInitialThreats = config.NInitialThreats;
    rules.SuddenDeath = config.SuddenDeath;
    return rules;
}
