#pragma once
// What SDL and the libraries under it would print on standard error themselves (ALSA with no
// sound card, SDL's own messages) goes into the game's log instead, where problems are read.

namespace engine::sdl {

/// Sends SDL's log and ALSA's error messages to the game's log (as info lines); call before
/// any SDL subsystem starts. Safe to call more than once.
void routeLibraryMessagesToLog();

}  // namespace engine::sdl
