// The game in a real window under Xvfb: scripted input for a few seconds, then the screenshot
// must show a scene (many colours, something drawn at the centre where the rocket flies).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "platform/sdl/sdl_handles.h"
#include "tests/support/fixtures.h"

namespace {

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a command in a fresh virtual display of 1280 x 720; its exit status.
int underXvfb(const std::string& command) {
  // No sound card here; and X and GL drivers keep allocations to the end, which is theirs, not ours.
  const std::string line = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' " +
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
  const std::string scenes = run(quoted(SPACEGAME_EXE) + " --list-scenes 2>/dev/null");
  if (scenes.find(scene + "\n") == std::string::npos)
    GTEST_SKIP() << "spacegame has no scene \"" << scene << "\" yet (set SPACEGAME_WINDOW_TEST_SCENE to pick another)";

  testing_support::TempDir dir;
  const auto script = dir.path() / "input.txt";
  std::ofstream(script) << "0.5 key-down left\n1.2 key-up left\n1.5 key-down right\n2.0 key-up right\n"
                           "2.2 key-down space\n2.4 key-up space\n";
  const std::string shot = (dir.path() / "game.png").string();
  const std::string command = quoted(SPACEGAME_EXE) + " --scene " + quoted(scene) + " --seed 7 --seconds 4" +
                              " --data-dir " + quoted((dir.path() / "data").string()) + " --input " +
                              quoted(script.string()) + " --window-size 1280x720 --screenshot " + quoted(shot);
  ASSERT_EQ(underXvfb(command), 0);
  expectAScene(shot);
}

}  // namespace
