#pragma once
// The device the game runs on: vibration and handing web addresses to the system browser.
//
// Addresses go to the backend as one string and never through a shell, and only http and
// https addresses with a well-formed host get that far: a link from the network must not
// be able to open local files, run script or launch other apps.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace engine {

/// What the real device does; the SDL front end implements it (SDL_OpenURL, haptics).
class DeviceBackend {
 public:
  virtual ~DeviceBackend() = default;
  /// One short vibration pulse.
  virtual void vibrate() = 0;
  /// Opens an address already checked to be http(s); true when the system accepted it.
  virtual bool openUrl(const std::string& url) = 0;
};

/// One vibration pulse as the headless backend saw it.
struct VibrationPulse {
  double time = 0;          // scaled seconds since the engine started
  double unscaledTime = 0;  // real seconds since the engine started
};

/// The headless backend: records pulses and addresses instead of acting on them.
class RecordingDeviceBackend : public DeviceBackend {
 public:
  /// A backend that stamps pulses with the times of `engine`.
  explicit RecordingDeviceBackend(Engine& engine) : engine_(engine) {}
  /// Records a pulse with the engine's times.
  void vibrate() override;
  /// Records the address and reports it opened.
  bool openUrl(const std::string& url) override;
  /// Every pulse so far, in order.
  const std::vector<VibrationPulse>& pulses() const { return pulses_; }
  /// Every address handed over so far, verbatim, in order.
  const std::vector<std::string>& openedUrls() const { return urls_; }
  /// Forgets what was recorded.
  void clear() { pulses_.clear(); urls_.clear(); }

 private:
  Engine& engine_;  // the engine owns the service that owns this backend
  std::vector<VibrationPulse> pulses_;
  std::vector<std::string> urls_;
};

/// True for an absolute http or https address (scheme in any case) with a well-formed host,
/// an optional port, and no spaces or control characters anywhere.
bool isWebAddress(std::string_view url);

/// The first executable file called `program` in the colon-separated folders of `searchPath`
/// (as in $PATH; empty entries are skipped), or none.
std::optional<std::filesystem::path> findProgram(std::string_view program, std::string_view searchPath);

/// The device service: vibration and opening web addresses.
class Device : public Service {
 public:
  /// Starts with a RecordingDeviceBackend.
  explicit Device(Engine& engine);
  /// One vibration pulse.
  void vibrate();
  /// Hands a web address verbatim to the backend; anything but well-formed http(s) is refused with a log line.
  bool openUrl(std::string_view url);
  /// The backend in use.
  DeviceBackend& backend() { return *backend_; }
  /// Replaces the backend (null: back to a fresh recording one).
  void setBackend(std::unique_ptr<DeviceBackend> backend);
  /// The recording backend when it is the one in use, else null.
  RecordingDeviceBackend* recording();

 private:
  std::unique_ptr<DeviceBackend> backend_;
};

}  // namespace engine
