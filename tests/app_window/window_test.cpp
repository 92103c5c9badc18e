// The game in a real window under Xvfb: scripted input for a few seconds, then the screenshot
// must show a scene (many colours, something drawn at the centre where the rocket flies).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/sdl_handles.h"
#include "tests/support/fixtures.h"

namespace {

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The game, in Turkish whatever the machine's language, so that its screens and dumps do not depend on it.
std::string game() { return quoted(SPACEGAME_EXE) + " --language tr"; }

// Runs a command in a fresh virtual display of 1280 x 720; its exit status. Without a sound
// file there is no sound card; with one, SDL's disk driver records what the game plays into it.
int underXvfb(const std::string& command, const std::string& soundFile = "") {
  // X and GL drivers keep allocations to the end, which is theirs, not ours.
  const std::string audio = soundFile.empty() ? "SDL_AUDIODRIVER=dummy"
                                              : "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + quoted(soundFile);
  const std::string line = audio + " ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' " +
                           command + " >/dev/null 2>&1";
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string run(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buf[256];
  while (fgets(buf, sizeof buf, pipe.get())) out += buf;
  return out;
}

struct ShotCheck {
  int width = 0, height = 0;
  int colours = 0;              // distinct colours, 4 bits a channel
  double centreNotBackground = 0;  // share of the centre's pixels unlike the most common colour
};

ShotCheck inspect(const std::string& file) {
  ShotCheck out;
  engine::sdl::SurfacePtr loaded(IMG_Load(file.c_str()));
  if (!loaded) return out;
  engine::sdl::SurfacePtr shot(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ABGR8888, 0));
  if (!shot) return out;
  out.width = shot->w;
  out.height = shot->h;
  auto key = [&](int x, int y) {
    const auto* p = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
    return (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
  };
  std::map<int, int> counts;
  for (int y = 0; y < shot->h; ++y)
    for (int x = 0; x < shot->w; ++x) ++counts[key(x, y)];
  out.colours = static_cast<int>(counts.size());
  int background = 0, most = 0;
  for (auto [k, n] : counts)
    if (n > most) most = n, background = k;
  // The rocket sits at the screen's centre: a box of a tenth of the screen around it.
  int differ = 0, total = 0;
  for (int y = shot->h * 9 / 20; y < shot->h * 11 / 20; ++y)
    for (int x = shot->w * 9 / 20; x < shot->w * 11 / 20; ++x, ++total) differ += key(x, y) != background ? 1 : 0;
  out.centreNotBackground = total ? static_cast<double>(differ) / total : 0;
  return out;
}

void expectAScene(const std::string& file) {
  const ShotCheck shot = inspect(file);
  ASSERT_EQ(shot.width, 1280) << "no screenshot at " << file;
  EXPECT_EQ(shot.height, 720);
  EXPECT_GE(shot.colours, 40);  // a scene, not a blank or single-colour window
  EXPECT_GE(shot.centreNotBackground, 0.1);
}

TEST(GameWindow, TheFrontEndDrawsAProbeSceneInARealWindow) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/deps.sh installs xvfb and xauth)";
  testing_support::TempDir dir;
  const std::string shot = (dir.path() / "probe.png").string();
  ASSERT_EQ(underXvfb(quoted(WINDOW_PROBE_EXE) + " " + quoted(shot)), 0);
  expectAScene(shot);
}

TEST(GameWindow, TheGamePlaysItsSceneInARealWindow) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/deps.sh installs xvfb and xauth)";
  const char* env = std::getenv("SPACEGAME_WINDOW_TEST_SCENE");
  const std::string scene = env && *env ? env : "Space Scene";
  const std::string scenes = run(game() + " --list-scenes 2>/dev/null");
  if (scenes.find(scene + "\n") == std::string::npos)
    GTEST_SKIP() << "spacegame has no scene \"" << scene << "\" yet (set SPACEGAME_WINDOW_TEST_SCENE to pick another)";

  testing_support::TempDir dir;
  const auto script = dir.path() / "input.txt";
  std::ofstream(script) << "0.5 key-down left\n1.2 key-up left\n1.5 key-down right\n2.0 key-up right\n"
                           "2.2 key-down space\n2.4 key-up space\n";
  const std::string shot = (dir.path() / "game.png").string();
  const std::string command = game() + " --scene " + quoted(scene) + " --seed 7 --seconds 4" +
                              " --data-dir " + quoted((dir.path() / "data").string()) + " --input " +
                              quoted(script.string()) + " --window-size 1280x720 --screenshot " + quoted(shot);
  ASSERT_EQ(underXvfb(command), 0);
  expectAScene(shot);
  // Xvfb has no graphics card: OpenGL there would be Mesa's software rasteriser, so SDL's own draws.
  std::ifstream logFile(dir.path() / "data" / "spacegame.log");
  const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("window: drawing with software (the X display offers no direct rendering"), std::string::npos)
      << log;
  EXPECT_NE(log.find("window: first frame shown"), std::string::npos);
}

// The loudness of each second of a disk-driver recording (16-bit stereo at 44.1 kHz), in dBFS.
std::vector<double> loudnessBySecond(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<double> out;
  const size_t perSecond = 44100 * 2;
  const size_t count = bytes.size() / 2;
  for (size_t start = 0; start + perSecond <= count; start += perSecond) {
    double sum = 0;
    for (size_t i = start; i < start + perSecond; ++i) {
      int16_t v = 0;
      std::memcpy(&v, &bytes[i * 2], 2);
      sum += double(v) * v;
    }
    out.push_back(sum > 0 ? 20 * std::log10(std::sqrt(sum / double(perSecond)) / 32768) : -120);
  }
  return out;
}

std::string describe(const std::vector<double>& seconds) {
  std::string out;
  for (double db : seconds) out += std::to_string(static_cast<int>(std::lround(db))) + " ";
  return out;
}

// The first second from which `count` seconds in a row are louder than `db`, if any. The
// recording runs on the sound card's clock, so where a sound falls depends on how fast the game
// started: the checks look for it rather than at fixed seconds.
std::optional<size_t> loudRun(const std::vector<double>& seconds, size_t count, double db) {
  for (size_t start = 0; start + count <= seconds.size(); ++start) {
    size_t n = 0;
    while (n < count && seconds[start + n] > db) ++n;
    if (n == count) return start;
  }
  return std::nullopt;
}

// What a child hears, recorded through SDL's disk driver: the menu greets over its music, the
// music goes on alone with sound switched off, and a flight hums and speaks.
TEST(GameSound, TheMenuGreetsOverItsMusicAndAFlightHumsAndSpeaks) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/deps.sh installs xvfb and xauth)";
  testing_support::TempDir dir;
  auto record = [&](const std::string& name, const std::string& scene, const std::string& input, int seconds) {
    const auto script = dir.path() / (name + ".txt");
    std::ofstream(script) << input;
    const std::string sound = (dir.path() / (name + ".raw")).string();
    const std::string command = game() + " --scene " + quoted(scene) + " --seed 7 --seconds " +
                                std::to_string(seconds) + " --data-dir " + quoted((dir.path() / name).string()) +
                                " --input " + quoted(script.string()) + " --window-size 1280x720";
    EXPECT_EQ(underXvfb(command, sound), 0) << name;
    return loudnessBySecond(sound);
  };

  // The greeting is heard near -21 dBFS for over five seconds, the menu's music near -37 after it.
  const auto menu = record("menu", "Menu", "", 10);
  const auto greeting = loudRun(menu, 4, -27);
  ASSERT_TRUE(greeting) << "no greeting: " << describe(menu);
  size_t after = *greeting;
  while (after < menu.size() && menu[after] > -31) ++after;
  ASSERT_LT(after + 1, menu.size()) << "the greeting never ended: " << describe(menu);
  EXPECT_GT(menu[after + 1], -45) << "the music plays on after it: " << describe(menu);

  // Sound switched off in an earlier run: the music alone, never the greeting.
  std::filesystem::create_directories(dir.path() / "muted");
  std::ofstream(dir.path() / "muted" / "preferences.json") << R"({"version": 1, "values": {"Sound": {"int": 0}}})";
  const auto muted = record("muted", "Menu", "", 7);
  EXPECT_FALSE(loudRun(muted, 1, -31)) << "a greeting with sound off: " << describe(muted);
  EXPECT_TRUE(loudRun(muted, 4, -45)) << "no music: " << describe(muted);

  // Leaving Earth, the guide speaks while the thruster hums under the steering.
  const auto flight = record("flight", "Space Scene", "0.5 key-down space\n2.0 key-down left\n4.0 key-up left\n", 8);
  EXPECT_TRUE(loudRun(flight, 3, -29)) << describe(flight);
}

// The whole game in a window, played by the taps and steering of the headless whole-game run
// (tests/content/whole_game_test.cpp writes the script anew with SPACEGAME_WRITE_WHOLE_GAME_SCRIPT):
// every scene it passes through is shown, none of them blank, and it ends in the workshop.
TEST(GameWindow, TheWholeGameShowsEverySceneInARealWindow) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/deps.sh installs xvfb and xauth)";
  const std::string scenes = run(game() + " --list-scenes 2>/dev/null");
  if (scenes.find("SpaceBuilder\n") == std::string::npos) GTEST_SKIP() << "spacegame has no workshop scene yet";

  testing_support::TempDir dir;
  const auto shots = dir.path() / "shots";
  const auto dump = dir.path() / "state.json";
  const std::string command = game() + " --seed 21 --fixed-step --seconds 44 --window-size 1280x720" +
                              " --data-dir " + quoted((dir.path() / "data").string()) + " --input " +
                              quoted(WHOLE_GAME_INPUT) + " --scene-shots " + quoted(shots.string()) + " --dump " +
                              quoted(dump.string());
  ASSERT_EQ(underXvfb(command), 0);
  for (const char* shot : {"1-Splash", "2-Menu", "3-SpaceBuilder", "4-Ramp", "5-Space_Scene", "6-SpaceBuilder"}) {
    SCOPED_TRACE(shot);
    const ShotCheck look = inspect((shots / (std::string(shot) + ".png")).string());
    ASSERT_EQ(look.width, 1280) << "no screenshot";
    EXPECT_GE(look.colours, 40) << "a blank or single-colour screen";
  }
  std::ifstream in(dump);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("\"scene\": \"SpaceBuilder\""), std::string::npos)
      << "the run no longer ends in the workshop: if the flight changed on purpose, write the script anew";
}

}  // namespace

namespace {

std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(GameWindow, TheWindowOpensWhereAndHowItWasLeft) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/deps.sh installs xvfb and xauth)";
  testing_support::TempDir dir;
  const auto data = dir.path() / "data";
  const std::string menu = game() + " --scene Menu --seconds 1 --data-dir " + quoted(data.string());
  // A size asked for on the command line is the one kept.
  ASSERT_EQ(underXvfb(menu + " --window-size 900x600"), 0);
  const std::string kept = readAll(data / "preferences.json");
  EXPECT_NE(kept.find("\"WindowWidth\": {\"int\":900}"), std::string::npos) << kept;
  EXPECT_NE(kept.find("\"WindowHeight\": {\"int\":600}"), std::string::npos) << kept;
  EXPECT_NE(kept.find("\"Fullscreen\": {\"int\":0}"), std::string::npos) << kept;

  // Left smaller, elsewhere: it opens so; then left fullscreen (F11): it opens fullscreen and
  // keeps the windowed size for when F11 is pressed again.
  const struct {
    const char* fullscreen;
    const char* line;
  } cases[] = {{"0", "window: 800x500 at 40,30\n"}, {"1", "window: 800x500 at 40,30, fullscreen\n"}};
  for (const auto& c : cases) {
    std::filesystem::remove(data / "spacegame.log");
    std::ofstream(data / "preferences.json")
        << "{\"version\": 1, \"values\": {\"WindowWidth\": {\"int\":800}, \"WindowHeight\": {\"int\":500}, "
           "\"WindowX\": {\"int\":40}, \"WindowY\": {\"int\":30}, \"Fullscreen\": {\"int\":"
        << c.fullscreen << "}}}\n";
    ASSERT_EQ(underXvfb(menu), 0);
    EXPECT_NE(readAll(data / "spacegame.log").find(c.line), std::string::npos) << c.line << readAll(data / "spacegame.log");
    const std::string after = readAll(data / "preferences.json");
    EXPECT_NE(after.find("\"WindowWidth\": {\"int\":800}"), std::string::npos) << after;
    EXPECT_NE(after.find(std::string("\"Fullscreen\": {\"int\":") + c.fullscreen + "}"), std::string::npos) << after;
  }
}
