// Opening a store link on a desktop: a machine without xdg-open says so instead of staying silent.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/device.h"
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

}  // namespace
