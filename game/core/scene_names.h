#pragma once
// The game's scenes in build order, and the scene objects that scene changes look up by name
// (the audio objects' names are in audio/audio_players.h).

namespace scenes {

inline constexpr const char* kSplash = "Splash";            // build index 0
inline constexpr const char* kProfiles = "Profiles";        // "Who is playing?", with two or more children
inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kSpaceBuilder = "SpaceBuilder";  // the workshop
inline constexpr const char* kRamp = "Ramp";                // the launch countdown
inline constexpr const char* kSpaceScene = "Space Scene";   // the flight

/// The loading overlay a scene provides (its layout: scenes/child_layout.h).
inline constexpr const char* kLoading = "Loading";

/// The workshop object that carries the hull and colour choosers.
inline constexpr const char* kSpaceshipCustomization = "SpaceshipCustomization";

/// Tag of the built spaceship, carried from the workshop into the flight.
inline constexpr const char* kSpaceshipTag = "Spaceship";

}  // namespace scenes
