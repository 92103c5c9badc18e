#pragma once
// The device backend on a desktop: web addresses open in the system browser.

#include <string>

#include "platform/device.h"

namespace engine::sdl {

class SdlDeviceBackend : public DeviceBackend {
 public:
  /// A desktop has no vibration motor: the pulse is only counted.
  void vibrate() override { ++pulses_; }
  /// Hands the (already checked) address to xdg-open, with the environment the game received
  /// (SDL_OpenURL on systems that have no xdg-open).
  bool openUrl(const std::string& url) override;
  /// Vibration pulses asked for so far.
  int pulses() const { return pulses_; }

 private:
  int pulses_ = 0;
};

}  // namespace engine::sdl
