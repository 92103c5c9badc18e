// spacegame: the game, in a window or headless.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/language_choice.h"
#include "game/core/run_context.h"
#include "app/spacegame/autopilot.h"
#include "app/spacegame/data_directory.h"
#include "app/spacegame/dump.h"
#include "app/spacegame/frame_stats.h"
#include "app/spacegame/monkey.h"
#include "app/spacegame/options.h"
#include "game/missions/mission_manager.h"
#include "content/game_content.h"
#include "content/profiles_scene.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "platform/http.h"
#include "engine/input_script.h"
#include "engine/log.h"
#include "engine/media.h"
#include "engine/ui.h"
#include "save/preference_keys.h"
#ifdef SPACEGAME_HAS_WINDOW
#include "app/spacegame/window_run.h"
#endif

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::optional<std::vector<engine::ScriptedInput>> loadScript(const std::filesystem::path& file) {
  std::string why;
  const auto bytes = engine::readFile(file, &why);
  if (!bytes) {
    std::fprintf(stderr, "spacegame: --input: %s\n", why.c_str());
    return std::nullopt;
  }
  std::string error;
  auto script = engine::parseInputScript(std::string(bytes->begin(), bytes->end()), error);
  if (!script) std::fprintf(stderr, "spacegame: %s: %s\n", file.c_str(), error.c_str());
  return script;
}

// Help and version go to standard output; a full disk or a closed pipe there is a failure.
int printText(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "spacegame: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

// A headless run makes no sound and nobody reads what it would have played: the engine's recording
// backend (for tests) would keep every call, a volume change each frame of a flight, for ever.
class SilentAudio final : public engine::AudioBackend {
 public:
  void start(int32_t, const engine::AudioClip&, float, bool) override {}
  void playOneShot(int32_t, const engine::AudioClip&, float) override {}
  void stop(int32_t) override {}
  void pause(int32_t) override {}
  void resume(int32_t) override {}
  void setVolume(int32_t, float) override {}
};

// Runs fixed 60 fps frames as fast as the machine goes.
int runHeadless(engine::Engine& game, const spacegame::Options& options, engine::InputScriptPlayer* player,
                spacegame::Autopilot* pilot, spacegame::FrameStats* frameStats) {
  constexpr double kPilotLimit = 4 * 3600;  // game time a pilot gets when no --seconds is given
  std::optional<spacegame::Monkey> monkey;
  if (options.monkeySeed) monkey.emplace(game, *options.monkeySeed, options.monkeyProfiles);
  std::optional<spacegame::Stats> stats;
  if (options.statsFile) stats.emplace(game, *options.statsFile);
  double t = 0;
  auto last = std::chrono::steady_clock::now();
  while (!game.quitRequested()) {
    if (options.seconds && t + kFrame * 0.5 > *options.seconds) break;
    if (pilot && (pilot->campaignDone() || (!options.seconds && t > kPilotLimit))) break;
    if (player) player->feedUntil(t + kFrame);
    if (pilot) pilot->beforeFrame(t);
    if (monkey) monkey->beforeFrame(t);
    game.runFrame(kFrame);
    t += kFrame;
    if (stats) stats->afterFrame(t);
    if (frameStats) {
      const auto now = std::chrono::steady_clock::now();
      frameStats->add(std::chrono::duration<double>(now - last).count());
      last = now;
    }
    if (player && player->failure()) return 1;
  }
  return 0;
}

// The data directory comes first, then the log file in it, so that everything read later
// (the preference store first of all) logs into the file. A folder that cannot be used does
// not stop the game: it plays on without keeping anything, and says so once.
void openDataDirectoryAndLog(const std::filesystem::path& dir) {
  if (dir.empty()) {
    engine::log::warning("spacegame: there is no usable home folder (HOME and XDG_DATA_HOME are unset or not "
                         "absolute), and no --data-dir; the game plays on, but coins, progress and settings "
                         "will not be kept");
    return;
  }
  if (const auto problem = spacegame::prepareDataDirectory(dir)) {
    engine::log::warning("spacegame: the data directory " + dir.string() + " cannot be used: " + *problem +
                         "; the game plays on, but coins, progress and settings will not be kept");
    return;
  }
  std::string why;
  const auto file = dir / "spacegame.log";
  if (!engine::log::setFile(file, &why))
    engine::log::warning("spacegame: the log file " + file.string() + " cannot be written (" + why +
                         "); log lines go to standard error only");
}

// A folder a game was played in before it spoke more than Turkish holds progress but no language.
bool holdsProgress(const std::filesystem::path& dir, const engine::PreferenceStore& prefs) {
  if (prefs.hasKey(preference_keys::kCollectedCoin)) return true;
  if (dir.empty()) return false;
  std::error_code ec;
  for (const char* file : {"GamePrefs.dat", "spaceship.dat", "market.list"})
    if (std::filesystem::exists(dir / file, ec)) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything sets LANGUAGE: the catalogues show the game's language through it.
  const Language systemLanguage = languageOfSystem([](const char* name) -> const char* { return std::getenv(name); });
  std::string error;
  const auto options = spacegame::parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "spacegame: %s\n", error.c_str());
    return 2;
  }
  if (options->help) return printText(spacegame::usage());
  if (options->version) return printText(spacegame::versionText());
  const std::vector<std::string> scenes = content::sceneNames();
  if (options->listScenes) {
    std::string list;
    for (const auto& name : scenes) list += name + "\n";
    return printText(list);
  }
  const spacegame::Options& run = *options;
  // Every argument is checked before anything is created or written.
  if (std::find(scenes.begin(), scenes.end(), run.scene) == scenes.end()) {
    std::fprintf(stderr, "spacegame: there is no scene named \"%s\"; scenes are:\n", run.scene.c_str());
    for (const auto& name : scenes) std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
  }
  std::optional<std::vector<engine::ScriptedInput>> script;
  if (run.inputFile) {
    script = loadScript(*run.inputFile);
    if (!script) return 2;
  }

  engine::log::setVerbose(run.verbose);
  const auto dataDir = engine::resolveDataDirectory(run.dataDir);
  const uint64_t seed = run.seedGiven
                            ? run.seed
                            : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // One game a folder: a second one would write its older files over the first one's.
  std::optional<engine::FolderLock> folderLock;
  if (std::error_code ec; !dataDir.empty() && (std::filesystem::create_directories(dataDir, ec), !ec)) {
    bool heldElsewhere = false;
    folderLock = engine::FolderLock::take(dataDir, heldElsewhere);
    if (heldElsewhere) {
      spacegame::tellFolderInUse(dataDir, run.headless);
      return 3;
    }
  }
  openDataDirectoryAndLog(dataDir);
  engine::log::banner("spacegame: seed " + std::to_string(seed) + ", data in " +
                      (dataDir.empty() ? std::string("no folder (nothing is kept)") : dataDir.string()));
  engine::Engine game(engine::EngineConfig{
      .dataDirectory = dataDir, .seed = seed, .screen = {run.windowWidth, run.windowHeight}});
  game.service<engine::Http>().setUserAgent("SpaceExplorers/" SPACEGAME_VERSION);
  content::registerGameContent(game);
  const Language language = chooseStartLanguage(
      game, {.commandLine = run.language,
             .folderHasProgress = holdsProgress(dataDir, game.prefs()),
             .system = systemLanguage});
  engine::log::info("spacegame: language " + std::string(languageCode(language)));

  engine::InputScriptPlayer* player = nullptr;
  if (script) {
    player = &game.service<engine::InputScriptPlayer>();
    player->load(std::move(*script), [&game](engine::ScriptedInput::Kind kind, const std::string& name) {
      return game.service<engine::UiEvents>().scriptedPointer(kind, name);
    });
  }

  if (run.profile && !content::playAsProfileAt(game, *run.profile)) {
    std::fprintf(stderr, "spacegame: profile %d could not be made (see the log)\n", *run.profile);
    return 1;
  }
  if (options->spaceshipLevel) RunContext::current().spaceshipLevel = *options->spaceshipLevel;
  spacegame::FrameStats stats;
  spacegame::FrameStats* measured = options->stats ? &stats : nullptr;
  int status = -1;  // not run yet
#ifdef SPACEGAME_HAS_WINDOW
  if (!options->headless) {
    status = spacegame::runWindow(game, run, player, measured);
    if (status == spacegame::kNoWindow) {
      // An invisible game that never ends helps nobody: say so and stop.
      std::fprintf(stderr, "spacegame: no window could be opened (see %s). Pass --headless to run without one.\n",
                   (dataDir / "spacegame.log").c_str());
      return 1;
    }
  }
#endif
  if (status < 0) {
    game.service<engine::AudioSystem>().setBackend(std::make_unique<SilentAudio>());
    game.startWithScene(run.scene);
    std::optional<spacegame::Autopilot> pilot;
    if (run.autopilot) pilot.emplace(game, run.autopilotSkill, seed);
    status = runHeadless(game, run, player, pilot ? &*pilot : nullptr, measured);
    if (pilot && run.autopilotReport) {
      std::ofstream out(*run.autopilotReport);
      out << pilot->report();
      if (!out) {
        std::fprintf(stderr, "spacegame: cannot write the pilot's report to %s\n", run.autopilotReport->c_str());
        status = 1;
      }
    }
  }
  if (measured) std::printf("%s\n", stats.summary().c_str());
  if (options->headless && options->screenshotFile) {
#ifdef SPACEGAME_HAS_WINDOW
    if (!spacegame::saveOffscreenShot(game, *options->screenshotFile)) status = 1;
#else
    std::fprintf(stderr, "spacegame: this build has no drawing, so --screenshot saves nothing\n");
    status = 1;
#endif
  }
  if (options->dumpFile && !spacegame::writeDump(game, *options->dumpFile)) status = 1;
  return status;
}
