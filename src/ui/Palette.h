/*
 * Names the interface colours as compile-time constants, so that code such as the frame-rate
 * counter and the keyboard focus marker takes the same kAccent from one place.
 */
#pragma once

#include "platform/Math.h"

// The colours of the game's look, shared by every screen (docs/STYLE.md).
namespace Palette {
// From kBackground through the panel shades to kPanelBorder each colour is lighter than the one
// before, which keeps stacked surfaces apart.
inline constexpr Color kBackground = Color::FromHex(0x070B14);
inline constexpr Color kPanelDark = Color::FromHex(0x0E1621);
inline constexpr Color kPanel = Color::FromHex(0x17202E);
inline constexpr Color kPanelRaised = Color::FromHex(0x243247);
inline constexpr Color kPanelBorder = Color::FromHex(0x2E3D52);
inline constexpr Color kText = Color::FromHex(0xE8EEF5);
inline constexpr Color kTextSecondary = Color::FromHex(0x9AA8B8);
inline constexpr Color kTextDisabled = Color::FromHex(0x5B6878);
inline constexpr Color kAccent = Color::FromHex(0x4FC3F7);
inline constexpr Color kGold = Color::FromHex(0xFFC94A);
inline constexpr Color kDanger = Color::FromHex(0xFF5A4E);
inline constexpr Color kExternalThreat = Color::FromHex(0xFF6A3D);
inline constexpr Color kInternalThreat = Color::FromHex(0xB07CFF);
}  // namespace Palette
