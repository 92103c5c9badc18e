#include "app/spacegame/options.h"

#include <charconv>

namespace spacegame {

namespace {

template <class T>
bool parseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

}  // namespace

std::string usage() {
  return "Usage: spacegame [options]\n"
         "A space adventure for young children: build a rocket, launch it and fly to the planets.\n"
         "\n"
         "Options:\n"
         "  --headless            run without a window or sound, 60 frames per second, as fast as possible\n"
         "  --scene NAME          first scene (default \"Splash\", which leads to the menu;\n"
         "                        see --list-scenes)\n"
         "  --seconds S           stop after S seconds of game time\n"
         "  --seed N              seed of the random source, so a run can be repeated exactly\n"
         "  --data-dir DIR        where progress, coins and settings are kept\n"
         "                        (default $SPACEGAME_DATA_DIR, else $XDG_DATA_HOME/spacegame,\n"
         "                        else ~/.local/share/spacegame)\n"
         "  --input FILE          play scripted input: lines of 'TIME COMMAND ARGUMENTS', TIME in seconds;\n"
         "                        commands: key-down KEY, key-up KEY (left, right, space), press NAME,\n"
         "                        release NAME, tap NAME (an on-screen object by name), touch X Y (a tap),\n"
         "                        finger-down ID X Y, finger-move ID X Y, finger-up ID X Y (fingers held\n"
         "                        down, each with its own ID: a pinch, a finger held through a pause);\n"
         "                        X Y are screen coordinates in pixels of the window, counted from its\n"
         "                        bottom-left corner\n"
         "  --dump FILE           write every object and the preferences as JSON at exit\n"
         "  --window-size WxH     window size in pixels (default 1280x720, at least 640x360)\n"
         "  --fullscreen          start in fullscreen (F11 switches)\n"
         "  --screenshot FILE     save a PNG of the last frame at exit (F12 saves one any time)\n"
         "  --scene-shots DIR     save a PNG of each scene the window shows, a second after it comes in\n"
         "                        (DIR/1-Splash.png, DIR/2-Menu.png, ...)\n"
         "  --fixed-step          every frame advances the game by exactly 1/60 s, however long it takes,\n"
         "                        so a window run repeats a headless one with the same seed and input\n"
         "  --spaceship-level N   fly as if the workshop had left the spaceship at level N (0 to 99);\n"
         "                        mission i needs level i + 1\n"
         "  --autopilot           a pilot plays the whole game from the splash as a child would, headless,\n"
         "                        until every mission is done (or --seconds, default 4 hours of game time)\n"
         "  --autopilot-skill K   the pilot's skill from 0 (slow, shaky) to 1 (quick, steady); default 0.5\n"
         "  --autopilot-report F  write what the pilot did, mission by mission, as JSON\n"
         "  --stats               print frames per second and the 99th-percentile frame time at exit\n"
         "  --verbose             show every log line on standard error (by default only warnings,\n"
         "                        errors and the start line; spacegame.log in the data directory\n"
         "                        always gets every line)\n"
         "  --list-scenes         print the scene names and exit\n"
         "  --monkey N            headless: play at random (taps on visible buttons, steering, turbo), seed N\n"
         "  --stats-file FILE     headless: append time, scene, its objects, memory (KB), objects kept\n"
         "                        across scenes and 1 on a scene's first frame, every 10 s and at each load\n"
         "  --help                show this text\n"
         "\n"
         "For grown-ups: the menu offers the maker's other games (behind an addition question) only\n"
         "when all three are set; otherwise the game makes no network request at all:\n"
         "  SPACEGAME_PROBE_URL       an http(s) page that is reliably reachable\n"
         "  SPACEGAME_PROBE_MARKER    text within the first 80 characters of that page\n"
         "  SPACEGAME_MORE_GAMES_URL  the games server (its list is at /more_games/more.php)\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--headless") o.headless = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--list-scenes") o.listScenes = true;
    else if (a == "--autopilot") o.autopilot = o.headless = true;
    else if (a == "--autopilot-skill") {
      if (!value(v)) return std::nullopt;
      if (!parseNumber(v, o.autopilotSkill) || !(o.autopilotSkill >= 0 && o.autopilotSkill <= 1)) {
        error = "--autopilot-skill takes a number from 0 to 1, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--autopilot-report") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = a + " needs a path";
        return std::nullopt;
      }
      o.autopilotReport = v;
    }
    else if (a == "--fixed-step") o.fixedStep = true;
    else if (a == "--verbose") o.verbose = true;
    else if (a == "--stats") o.stats = true;
    else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--seconds") {
      if (!value(v)) return std::nullopt;
      double s = 0;
      if (!parseNumber(v, s) || s < 0) {
        error = "--seconds takes a number of seconds, not \"" + v + "\"";
        return std::nullopt;
      }
      o.seconds = s;
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!parseNumber(v, o.seed)) {
        error = "--seed takes a whole number, not \"" + v + "\"";
        return std::nullopt;
      }
      o.seedGiven = true;
    } else if (a == "--monkey") {
      if (!value(v)) return std::nullopt;
      uint64_t seed = 0;
      if (!parseNumber(v, seed)) {
        error = "--monkey takes a whole number, not \"" + v + "\"";
        return std::nullopt;
      }
      o.monkeySeed = seed;
    } else if (a == "--stats-file") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = a + " needs a path";
        return std::nullopt;
      }
      o.statsFile = v;
    } else if (a == "--data-dir" || a == "--input" || a == "--dump" || a == "--screenshot" || a == "--scene-shots") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = a + " needs a path";
        return std::nullopt;
      }
      (a == "--data-dir"      ? o.dataDir
       : a == "--input"       ? o.inputFile
       : a == "--dump"        ? o.dumpFile
       : a == "--scene-shots" ? o.sceneShotsDir
                              : o.screenshotFile) = v;
    } else if (a == "--spaceship-level") {
      if (!value(v)) return std::nullopt;
      int level = 0;
      if (!parseNumber(v, level) || level < 0 || level > 99) {
        error = "--spaceship-level takes a whole number from 0 to 99, not \"" + v + "\"";
        return std::nullopt;
      }
      o.spaceshipLevel = level;
    } else if (a == "--window-size") {
      if (!value(v)) return std::nullopt;
      const auto x = v.find('x');
      if (x == std::string::npos || !parseNumber(v.substr(0, x), o.windowWidth) ||
          !parseNumber(v.substr(x + 1), o.windowHeight) || o.windowWidth < kMinWindowWidth ||
          o.windowHeight < kMinWindowHeight || o.windowWidth > 16384 || o.windowHeight > 16384) {
        error = "--window-size takes WIDTHxHEIGHT of at least " + std::to_string(kMinWindowWidth) + "x" +
                std::to_string(kMinWindowHeight) + ", for example 1280x720, not \"" + v + "\"";
        return std::nullopt;
      }
    } else {
      error = "unknown option \"" + a + "\" (see --help)";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace spacegame
