#pragma once
// Command-line options of spacegame.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/core/language.h"

namespace spacegame {

struct Options {
  bool headless = false;
  std::string scene = "Splash";  // the whole game from its first screen
  std::optional<double> seconds;  // stop after this much game time
  uint64_t seed = 0;              // 0: seeded from the clock
  bool seedGiven = false;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> inputFile;
  std::optional<std::filesystem::path> dumpFile;
  std::optional<std::filesystem::path> screenshotFile;
  std::optional<std::filesystem::path> sceneShotsDir;  // a screenshot of each scene a window run shows
  bool fixedStep = false;                              // every frame is 1/60 s of game time, whatever the clock
  std::optional<uint64_t> monkeySeed;             // simulated random play (headless checks)
  bool monkeyProfiles = false;                    // the simulated play adds and removes profiles too
  std::optional<std::filesystem::path> statsFile;  // figures every ten simulated seconds
  int windowWidth = 1280;
  int windowHeight = 720;
  bool windowSizeGiven = false;  // else the size the window had last time
  bool fullscreen = false;
  std::optional<Language> language;  // shown and spoken this run, over the saved and the system's choice
  std::optional<int> spaceshipLevel;  // the level the workshop would have left, for trying missions
  std::optional<int> profile;         // play as the child at this place in the list, made if missing
  bool autopilot = false;                             // the pilot plays the whole campaign (headless)
  double autopilotSkill = 0.5;                        // 0 slow and shaky .. 1 quick and steady
  std::optional<std::filesystem::path> autopilotReport;  // JSON report of the pilot's run
  bool listScenes = false;
  bool verbose = false;  // every log line on standard error, not only problems
  bool stats = false;    // frames per second and the slow frames, printed at exit
  bool help = false;
  bool version = false;
};

/// The smallest window the interface is laid out for: its shorter side, in either orientation.
inline constexpr int kMinWindowSide = 360;

/// Parses argv; on a bad argument returns none and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

/// The --help text, at most 80 columns wide.
std::string usage();

/// The --version text.
std::string versionText();

}  // namespace spacegame
