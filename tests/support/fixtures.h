#pragma once
// Fixtures shared by every suite: captured log lines, a temporary data directory,
// and an engine that runs fixed frames.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/art.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/media.h"

namespace testing_support {

/// Collects every log line written while it lives (and keeps them off the terminal).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  /// Every line so far, in order.
  const std::vector<std::string>& lines() const { return lines_; }
  /// True when some line equals `line` exactly.
  bool has(const std::string& line) const;
  /// True when some line contains `part`.
  bool hasPart(const std::string& part) const;
  /// Number of lines equal to `line`.
  int count(const std::string& line) const;
  /// Lines written at error level.
  const std::vector<std::string>& errors() const { return errors_; }
  void clear() { lines_.clear(); errors_.clear(); }

 private:
  int token_;
  std::vector<std::string> lines_;
  std::vector<std::string> errors_;
};

/// A fresh directory under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// `count` clips of `seconds` each, named "<prefix> 0", "<prefix> 1", ...
std::vector<std::shared_ptr<engine::AudioClip>> numberedClips(const std::string& prefix, int count,
                                                              float seconds = 1);

/// Names of the clips the headless backend was told to start on `object`'s audio source, in order.
std::vector<std::string> clipsStarted(engine::Engine& engine, const engine::SceneObject& object);

/// Spoken clips (engine::Speech) that sounded at the same time on two audio sources, each as
/// "A over B at T s", from what the headless backend heard; `clipNamed` gives a clip by its name.
std::vector<std::string> spokenOverlaps(
    const engine::RecordingAudioBackend& record,
    const std::function<std::shared_ptr<const engine::AudioClip>(const std::string&)>& clipNamed);

/// The ids of the numbered clips (see numberedClips) started on `object`'s audio source, in order.
std::vector<int32_t> soundIdsStarted(engine::Engine& engine, const engine::SceneObject& object);

/// One frame at 60 frames per second.
inline constexpr double kFrame = 1.0 / 60.0;

}  // namespace testing_support
