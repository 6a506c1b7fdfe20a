#pragma once

#include <array>

// The names of the popup templates, one per popup. PopupController::ShowPopup takes one of
// them, PopupTemplates maps each to the function that builds the popup, and the state dump
// lists the open popups by them.
namespace PopupPaths {
inline constexpr const char* GameResult = "GameResult";
inline constexpr const char* PauseMenu = "PauseMenu";
// The pause menu's variant for the back key: a second back press leaves for the menu.
inline constexpr const char* BackButton = "BackButton";
inline constexpr const char* YesNo = "YesNo";
inline constexpr const char* DieActionSelector = "DieActionSelector";
inline constexpr const char* DieFaceSelector = "DieFaceSelector";
inline constexpr const char* QuickReference = "QuickReference";
inline constexpr const char* SelectLanguage = "SelectLanguage";
// Built straight into the dice area, not through the popup stack.
inline constexpr const char* SelectionPrompt = "SelectionPrompt";

inline constexpr std::array<const char*, 9> kAll = {
    GameResult,      PauseMenu,      BackButton,     YesNo,          DieActionSelector,
    DieFaceSelector, QuickReference, SelectLanguage, SelectionPrompt};
}  // namespace PopupPaths
