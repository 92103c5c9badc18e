#include "tests/support/fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace testing_support {

LogCapture::LogCapture() {
  engine::log::setStderr(false);
  token_ = engine::log::addListener([this](engine::LogLevel level, std::string_view line) {
    lines_.emplace_back(line);
    if (level == engine::LogLevel::Error) errors_.emplace_back(line);
  });
}

LogCapture::~LogCapture() {
  engine::log::removeListener(token_);
  engine::log::setStderr(true);
}

bool LogCapture::has(const std::string& line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

bool LogCapture::hasPart(const std::string& part) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

int LogCapture::count(const std::string& line) const {
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "spacegame-test-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary directory");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
