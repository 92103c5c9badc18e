#pragma once
// Runs the game in a real window: drawing, touch, mouse, keys and sound.

#include <filesystem>

#include "app/spacegame/options.h"

namespace engine {
class Engine;
class InputScriptPlayer;
}  // namespace engine

namespace spacegame {

class FrameStats;

/// What runWindow returns when no window could be opened (nothing was started then).
inline constexpr int kNoWindow = -1;

/// Opens the window, starts `options.scene` and runs frames until the window closes, the game
/// quits or `options.seconds` of real time have passed, at the game's target frame rate on any
/// display; the exit status, or kNoWindow. Each frame's real time goes to `stats` when given.
int runWindow(engine::Engine& game, const Options& options, engine::InputScriptPlayer* player, FrameStats* stats);

/// Draws the game's current frame offscreen with the software renderer, at the game's screen
/// size, and saves it as a PNG: a headless run's screenshot. False (and a log line) on failure.
bool saveOffscreenShot(engine::Engine& game, const std::filesystem::path& file);

}  // namespace spacegame
