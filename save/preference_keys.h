#pragma once
// The preference store keys the game uses, and what a value under each must be to count.

#include "engine/preferences.h"

namespace preference_keys {

inline constexpr const char* kCollectedCoin = "collectedCoin";  // coin balance, a whole number from 0
inline constexpr const char* kColorID = "colorID";              // exhaust colour as "#RRGGBBAA"
inline constexpr const char* kSound = "Sound";                  // 1 on, 0 off
inline constexpr const char* kMusic = "Music";                  // 1 on, 0 off
inline constexpr const char* kCaptions = "Captions";            // 1 shows the narration's text, 0 hides it
inline constexpr const char* kLanguage = "Language";            // the device's language: "tr" or "en"
// The window as it was left: its size and place on the desktop (window units), and 1 when fullscreen.
inline constexpr const char* kWindowWidth = "WindowWidth";
inline constexpr const char* kWindowHeight = "WindowHeight";
inline constexpr const char* kWindowX = "WindowX";
inline constexpr const char* kWindowY = "WindowY";
inline constexpr const char* kFullscreen = "Fullscreen";

// Makes a value of the wrong kind count as absent (so its default applies): a negative or
// fractional coin balance, a switch that is not a number, a colour or a language that is not text.
void guardPreferences(engine::PreferenceStore& prefs);

}  // namespace preference_keys
