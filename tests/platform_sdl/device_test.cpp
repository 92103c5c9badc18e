// Opening a store link on a desktop: a machine without xdg-open says so instead of staying silent,
// and the browser gets the family's environment, not the language the child chose in the game.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/device.h"
#include "engine/translation.h"
#include "platform/sdl/sdl_device.h"
#include "tests/support/fixtures.h"

namespace {

// Sets $PATH for one test and puts the old one back.
class PathFor {
 public:
  explicit PathFor(const std::string& path) {
    if (const char* old = std::getenv("PATH")) old_ = old;
    ::setenv("PATH", path.c_str(), 1);
  }
  ~PathFor() { ::setenv("PATH", old_.c_str(), 1); }
  PathFor(const PathFor&) = delete;
  PathFor& operator=(const PathFor&) = delete;

 private:
  std::string old_;
};

void writeFile(const std::filesystem::path& file, mode_t mode) {
  std::ofstream(file) << "#!/bin/sh\n";
  ::chmod(file.c_str(), mode);
}

TEST(FindProgram, OnlyAnExecutableFileInAFolderOfThePathCounts) {
  testing_support::TempDir a, b;
  writeFile(a.path() / "xdg-open", 0644);  // not executable
  std::filesystem::create_directory(a.path() / "browser");
  writeFile(b.path() / "xdg-open", 0755);
  const std::string path = "::" + a.path().string() + ":" + b.path().string();
  EXPECT_EQ(engine::findProgram("xdg-open", path), b.path() / "xdg-open");
  EXPECT_FALSE(engine::findProgram("browser", path)) << "a folder is not a program";
  EXPECT_FALSE(engine::findProgram("xdg-open", a.path().string()));
  EXPECT_FALSE(engine::findProgram("xdg-open", ""));
  EXPECT_FALSE(engine::findProgram("../b/xdg-open", a.path().string())) << "names only, no paths";
}

TEST(SdlDevice, WithoutXdgOpenOpeningALinkLogsOneLineAndFails) {
  testing_support::TempDir empty;
  const PathFor path(empty.path().string());
  testing_support::LogCapture log;
  engine::sdl::SdlDeviceBackend device;
  EXPECT_FALSE(device.openUrl("https://store.example/ocean"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("xdg-open"), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[0].find("https://store.example/ocean"), std::string::npos) << log.lines()[0];
}

// The opener a fake xdg-open recorded: its arguments, then its environment, once it has finished.
std::string recorded(const std::filesystem::path& file) {
  for (int i = 0; i < 500; ++i) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find("\nend\n") != std::string::npos) return text.str();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "";
}

// Whichever the family had set, or not, reaches the browser unchanged after the game set its own.
TEST(SdlDevice, TheBrowserGetsTheLanguageTheGameWasStartedWithNotTheGames) {
  testing_support::TempDir bin;
  const auto log = bin.path() / "opened.txt";
  std::ofstream(bin.path() / "xdg-open") << "#!/bin/sh\n{ echo \"url=$1\"; env; echo end; } > '" << log.string()
                                         << ".part' && mv '" << log.string() << ".part' '" << log.string() << "'\n";
  ::chmod((bin.path() / "xdg-open").c_str(), 0755);
  const PathFor path(bin.path().string() + ":/usr/bin:/bin");
  // The first change of language keeps what the process was started with; this test runs alone in its process.
  ::setenv("LANGUAGE", "de:fr", 1);
  engine::translation::setLanguage("tr");
  ASSERT_STREQ(std::getenv("LANGUAGE"), "tr") << "the game's own lookups see its language";

  engine::sdl::SdlDeviceBackend device;
  ASSERT_TRUE(device.openUrl("https://store.example/ocean"));
  const std::string seen = recorded(log);
  ASSERT_FALSE(seen.empty()) << "the fake xdg-open never finished";
  EXPECT_NE(seen.find("url=https://store.example/ocean\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\nLANGUAGE=de:fr\n"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("LANGUAGE=tr"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\nPATH="), std::string::npos) << "the rest of the environment goes along: " << seen;
  EXPECT_STREQ(std::getenv("LANGUAGE"), "tr") << "opening a link leaves the game's language alone";
}

}  // namespace
