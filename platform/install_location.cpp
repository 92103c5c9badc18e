/*
 * Finds a program's share directory at run time by walking up from the running executable, which
 * Linux reports through /proc/self/exe. The nearest candidate that holds the marker directory
 * wins, and an empty path means none did.
 */
#include "engine/install_location.h"

#include <system_error>

namespace engine {

namespace fs = std::filesystem;

fs::path executableDirectory() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

std::vector<fs::path> shareDirectoryCandidates(std::string_view program) {
  constexpr int kLevels = 3;  // bin/ of a prefix; app/ of a build; tests/<suite>/ of a build
  std::vector<fs::path> candidates;
  fs::path dir = executableDirectory();
  // For /opt/g/bin/app and program "g" this gives /opt/g/share/g, /opt/share/g and /share/g. An
  // empty executable directory gives no candidates.
  for (int i = 0; i < kLevels && dir.has_parent_path() && dir != dir.root_path(); ++i) {
    dir = dir.parent_path();
    candidates.push_back(dir / "share" / program);
  }
  return candidates;
}

fs::path findShareDirectory(std::string_view program, std::string_view marker) {
  for (const fs::path& candidate : shareDirectoryCandidates(program)) {
    std::error_code ec;
    if (fs::is_directory(candidate / marker, ec)) return candidate;
  }
  return {};
}

}  // namespace engine
