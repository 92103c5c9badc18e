/*
 * Turns the command line into an Options value, or into one sentence saying what is wrong with it.
 * parseOptions lets getopt_long split the arguments and hands each recognised id with its value to
 * take, which checks the value and stores it. The first mistake ends the parse, and the caller
 * then gets no Options at all, so take may leave a half-written field behind when it refuses a
 * value. A new option needs an id, a row in kLongOptions, a case in take and a line in usage.
 */
#include "app/spacegame/options.h"

#include "save/profiles.h"

#include <algorithm>

#include <getopt.h>

#include <charconv>
#include <cmath>

namespace spacegame {

namespace {

// True only if the whole text is one number that fits T. from_chars skips no leading spaces and
// takes no plus sign, and the check against `end` refuses leftovers: "12x" stops at the x. Empty
// text and overflow come back as errors in `ec`. `out` may already be changed when this returns
// false, as it is for "12x".
template <class T>
bool parseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  if constexpr (std::is_floating_point_v<T>)
    if (ec == std::errc() && !std::isfinite(out)) return false;  // "nan" and "inf" are no amount
  return ec == std::errc() && p == end;
}

// Options without a one-letter form take ids above any character.
enum Id : int {
  // The same value as the short option's letter, so -h and --help arrive in take as one id.
  kHelp = 'h',
  kVersion = 0x100,
  kHeadless,
  kFullscreen,
  kListScenes,
  kAutopilot,
  kAutopilotSkill,
  kAutopilotReport,
  kFixedStep,
  kVerbose,
  kStats,
  kScene,
  kSeconds,
  kSeed,
  kMonkey,
  kMonkeyProfiles,
  kStatsFile,
  kDataDir,
  kInput,
  kDump,
  kScreenshot,
  kSceneShots,
  kSpaceshipLevel,
  kWindowSize,
  kLanguage,
  kProfile,
};

// With a null flag pointer in each row, getopt_long returns the row's id instead of storing it
// somewhere. It also accepts a shortened name that fits one option only, such as --head for
// --headless, while an exact name like --stats wins over the longer --stats-file. The row of zeros
// marks the end for getopt_long and must stay last.
constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"headless", no_argument, nullptr, kHeadless},
    {"fullscreen", no_argument, nullptr, kFullscreen},
    {"list-scenes", no_argument, nullptr, kListScenes},
    {"autopilot", no_argument, nullptr, kAutopilot},
    {"autopilot-skill", required_argument, nullptr, kAutopilotSkill},
    {"autopilot-report", required_argument, nullptr, kAutopilotReport},
    {"fixed-step", no_argument, nullptr, kFixedStep},
    {"verbose", no_argument, nullptr, kVerbose},
    {"stats", no_argument, nullptr, kStats},
    {"scene", required_argument, nullptr, kScene},
    {"seconds", required_argument, nullptr, kSeconds},
    {"seed", required_argument, nullptr, kSeed},
    {"monkey", required_argument, nullptr, kMonkey},
    {"monkey-profiles", no_argument, nullptr, kMonkeyProfiles},
    {"stats-file", required_argument, nullptr, kStatsFile},
    {"data-dir", required_argument, nullptr, kDataDir},
    {"input", required_argument, nullptr, kInput},
    {"dump", required_argument, nullptr, kDump},
    {"screenshot", required_argument, nullptr, kScreenshot},
    {"scene-shots", required_argument, nullptr, kSceneShots},
    {"spaceship-level", required_argument, nullptr, kSpaceshipLevel},
    {"window-size", required_argument, nullptr, kWindowSize},
    {"language", required_argument, nullptr, kLanguage},
    {"profile", required_argument, nullptr, kProfile},
    {nullptr, 0, nullptr, 0},
};

// Skips the closing row, which has no name. The result is null for an id without a row.
const option* optionWithId(int id) {
  for (const option& o : kLongOptions)
    if (o.name && o.val == id) return &o;
  return nullptr;
}

// Reads one option's value into `o`; the reason when the value does not do.
std::optional<std::string> take(Options& o, int id, const std::string& v) {
  // The name comes from the table, so a message shows the full option even if it was typed
  // shortened. The pointer is not checked: each id passed in must have a row in kLongOptions.
  const std::string flag = std::string("--") + optionWithId(id)->name;
  auto needsPath = [&](std::optional<std::filesystem::path>& out) -> std::optional<std::string> {
    if (v.empty()) return flag + " needs a path";
    out = v;
    return std::nullopt;
  };
  switch (id) {
    case kHelp: o.help = true; break;
    case kVersion: o.version = true; break;
    case kHeadless: o.headless = true; break;
    case kFullscreen: o.fullscreen = true; break;
    case kListScenes: o.listScenes = true; break;
    // A pilot run is always headless. No option sets headless back to false, so the order of the
    // arguments does not matter.
    case kAutopilot: o.autopilot = o.headless = true; break;
    case kFixedStep: o.fixedStep = true; break;
    case kVerbose: o.verbose = true; break;
    case kStats: o.stats = true; break;
    case kAutopilotSkill:
      if (!parseNumber(v, o.autopilotSkill) || !(o.autopilotSkill >= 0 && o.autopilotSkill <= 1))
        return flag + " takes a number from 0 to 1, not \"" + v + "\"";
      break;
    case kAutopilotReport: return needsPath(o.autopilotReport);
    case kScene:
      if (v.empty()) return flag + " needs a scene name (see --list-scenes)";
      o.scene = v;
      break;
    case kSeconds: {
      double s = 0;
      // Zero is accepted: a headless run then stops before its first frame.
      if (!parseNumber(v, s) || s < 0) return flag + " takes a number of seconds, not \"" + v + "\"";
      o.seconds = s;
      break;
    }
    case kSeed:
      if (!parseNumber(v, o.seed)) return flag + " takes a whole number, not \"" + v + "\"";
      // Lets main tell a given seed, whatever its value, from none, in which case it takes one
      // from the clock.
      o.seedGiven = true;
      break;
    case kMonkeyProfiles: o.monkeyProfiles = true; break;
    case kMonkey: {
      uint64_t seed = 0;
      if (!parseNumber(v, seed)) return flag + " takes a whole number, not \"" + v + "\"";
      o.monkeySeed = seed;
      break;
    }
    case kStatsFile: return needsPath(o.statsFile);
    case kDataDir: return needsPath(o.dataDir);
    case kInput: return needsPath(o.inputFile);
    case kDump: return needsPath(o.dumpFile);
    case kScreenshot: return needsPath(o.screenshotFile);
    case kSceneShots: return needsPath(o.sceneShotsDir);
    case kSpaceshipLevel: {
      int level = 0;
      if (!parseNumber(v, level) || level < 0 || level > 99)
        return flag + " takes a whole number from 0 to 99, not \"" + v + "\"";
      o.spaceshipLevel = level;
      break;
    }
    case kProfile: {
      int place = 0;
      if (!parseNumber(v, place) || place < 1 || place > profiles::kMostProfiles)
        return flag + " takes a whole number from 1 to " + std::to_string(profiles::kMostProfiles) + ", not \"" + v + "\"";
      o.profile = place;
      break;
    }
    case kWindowSize: {
      // Splits at the first small x: "1280x720" gives 1280 and 720. "1280x720x2" fails because
      // "720x2" is not wholly a number, and "x720" because its left side is empty. The smaller
      // side is held to the minimum, which covers both, and each side may be at most 16384.
      const auto x = v.find('x');
      if (x == std::string::npos || !parseNumber(v.substr(0, x), o.windowWidth) ||
          !parseNumber(v.substr(x + 1), o.windowHeight) || std::min(o.windowWidth, o.windowHeight) < kMinWindowSide ||
          o.windowWidth > 16384 || o.windowHeight > 16384)
        return flag + " takes WIDTHxHEIGHT with a shorter side of at least " + std::to_string(kMinWindowSide) +
               ", for example 1280x720 or 360x640, not \"" + v + "\"";
      o.windowSizeGiven = true;
      break;
    }
    case kLanguage: {
      o.language = languageFromCode(v);
      if (!o.language) {
        // Joins the codes for the message: tr followed by en reads "tr or en".
        std::string codes;
        for (Language language : kLanguages) codes += (codes.empty() ? "" : " or ") + std::string(languageCode(language));
        return flag + " takes " + codes + ", not \"" + v + "\"";
      }
      break;
    }
    // Reached only by an id that has a row in the table but no case above.
    default: return "unknown option \"" + flag + "\" (see --help)";
  }
  return std::nullopt;
}

}  // namespace

// The defaults and limits in this text are written by hand. The "1 to 6" of --profile, for one,
// must be kept in step with profiles::kMostProfiles, which take checks against.
std::string usage() {
  return "Usage: spacegame [OPTION]...\n"
         "A space adventure for young children: build a rocket in the workshop, launch it\n"
         "and fly from planet to planet.\n"
         "\n"
         "Options for players:\n"
         "      --fullscreen         start in fullscreen (F11 switches)\n"
         "      --window-size WxH    window size in pixels (default 1280x720)\n"
         "      --language tr|en     show and speak Turkish or English this time (default:\n"
         "                           the one chosen in the settings, else the system's,\n"
         "                           from LANGUAGE, LC_ALL, LC_MESSAGES or LANG)\n"
         "      --data-dir DIR       where progress, coins and settings are kept (default\n"
         "                           $SPACEGAME_DATA_DIR, else $XDG_DATA_HOME/spacegame,\n"
         "                           else ~/.local/share/spacegame)\n"
         "      --verbose            show every log line on standard error, not only\n"
         "                           problems (spacegame.log always gets every line)\n"
         "  -h, --help               show this text and exit\n"
         "      --version            show the version and exit\n"
         "\n"
         "Options for scripts and tests:\n"
         "      --headless           no window or sound; 60 frames a second, as fast as\n"
         "                           the machine goes\n"
         "      --scene NAME         first scene (default \"Splash\"; see --list-scenes)\n"
         "      --list-scenes        print the scene names and exit\n"
         "      --seconds S          stop after S seconds of game time\n"
         "      --seed N             seed of the random source, to repeat a run exactly\n"
         "      --input FILE         play an input script (see the README): lines of\n"
         "                           TIME COMMAND ARGUMENTS, for example \"2 tap MenuPlay\"\n"
         "      --dump FILE          write the objects and preferences as JSON at exit\n"
         "      --screenshot FILE    save a PNG of the last frame at exit (F12: any time;\n"
         "                           headless: drawn offscreen at --window-size)\n"
         "      --scene-shots DIR    save a PNG of each scene a second after it comes in\n"
         "      --fixed-step         every frame is 1/60 s of game time, so a window run\n"
         "                           repeats a headless one\n"
         "      --spaceship-level N  fly as if the workshop had left level N (0 to 99)\n"
         "      --profile N          play as the Nth child (1 to 6) without the picker,\n"
         "                           making the profiles up to N (with free pictures)\n"
         "      --autopilot          a pilot plays the whole campaign, headless\n"
         "      --autopilot-skill K  the pilot's skill, 0 (shaky) to 1 (steady); 0.5\n"
         "      --autopilot-report F write what the pilot did as JSON\n"
         "      --monkey N           headless: play at random with seed N\n"
         "      --monkey-profiles    with --monkey: a grown-up adds and removes children\n"
         "                           now and then, in the menu and the picker\n"
         "      --stats              print frames per second and slow frames at exit\n"
         "      --stats-file FILE    headless: append figures every 10 s and at each load\n"
         "\n"
         "For grown-ups: the menu offers the maker's other games, behind an addition\n"
         "question, only when all three of these are set; otherwise the game makes no\n"
         "network request at all:\n"
         "  SPACEGAME_PROBE_URL       an http(s) page that is reliably reachable\n"
         "  SPACEGAME_PROBE_MARKER    text within the first 80 characters of that page\n"
         "  SPACEGAME_MORE_GAMES_URL  the games server\n"
         "SPACEGAME_CLIPS_DIR reads the sound clips from another folder.\n";
}

// SPACEGAME_VERSION must be a string literal, since it is joined to its neighbours at compile
// time.
std::string versionText() {
  return "spacegame (Space Explorers) " SPACEGAME_VERSION "\n"
         "Copyright (c) Space Explorers contributors.\n"
         "This is free software under the MIT licence: there is NO WARRANTY.\n";
}

// `args` comes without the program's name, which is put back below because getopt_long starts
// reading at argv[1]. `error` is written only when the result is empty. A mistake anywhere counts
// even beside --help, as main looks at the options only after the whole parse.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  // getopt_long wants a mutable argv; these copies live for the whole parse.
  std::vector<std::string> copies;
  copies.reserve(args.size() + 1);
  copies.emplace_back("spacegame");
  copies.insert(copies.end(), args.begin(), args.end());
  // These pointers lead into the strings of `copies`, so that vector must not grow or change from
  // here on. The closing null is part of the argv convention and is not counted in argc.
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());

  Options o;
  optind = 0;  // a full restart of getopt's state, so each parse stands alone
  opterr = 0;  // mistakes are reported here, in the game's words
  for (;;) {
    // The plus sign stops the parse at the first argument that is not an option, so "Splash
    // --headless" is refused at Splash below. The colon makes a missing value come back as ':'
    // rather than '?', which gives it a message of its own.
    const int id = getopt_long(argc, argv.data(), "+:h", kLongOptions, nullptr);
    if (id == -1) break;
    const std::string given = argv[static_cast<size_t>(optind - 1)];
    if (id == ':') {
      error = given.substr(0, given.find('=')) + " needs a value";
      return std::nullopt;
    }
    if (id == '?') {
      // getopt_long sets optopt to the option's id when a known long option is given a value it
      // does not take, and to 0 when the long name is unknown or ambiguous. So "--headless=1"
      // yields "--headless takes no value", and "--foo=1" yields an unknown option "--foo". An
      // unknown letter sets optopt too, hence the test for two dashes.
      const std::string name = given.substr(0, given.find('='));
      const bool valueGiven = given.rfind("--", 0) == 0 && given.find('=') != std::string::npos;
      error = (optopt != 0 && valueGiven ? name + " takes no value" : "unknown option \"" + name + "\"") +
              " (see --help)";
      return std::nullopt;
    }
    // optarg is null for options without a value, and a std::string must not be built from null.
    if (auto problem = take(o, id, optarg ? optarg : "")) {
      error = *problem;
      return std::nullopt;
    }
  }
  // Whatever the parse stopped at is an error, as the game takes no plain arguments. A lone "--"
  // is stepped over by getopt_long and passes.
  if (optind < argc) {
    error = std::string("unexpected argument \"") + argv[static_cast<size_t>(optind)] + "\" (see --help)";
    return std::nullopt;
  }
  return o;
}

}  // namespace spacegame
