#pragma once
// Game controllers through SDL's game controller API, plugged in and out while the game runs,
// fed to the engine as the keys the game already knows: the left stick or the d-pad steer
// (left, right, up, down), A is Enter and the turbo (space), B and Start are Escape, and the
// shoulders and triggers are the turbo too.

#include <SDL.h>

#include <array>
#include <map>
#include <memory>

#include "engine/input.h"

namespace engine::sdl {

class Gamepads {
 public:
  /// Starts SDL's game controller subsystem; pads already plugged in arrive as events.
  Gamepads();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  /// Feeds one event: pads plugged in or out, their buttons and sticks as keys. False when the
  /// event was no pad's.
  bool feed(const SDL_Event& event, Input& input);
  /// Number of pads open now.
  int count() const { return static_cast<int>(pads_.size()); }
  /// Forgets what every pad holds (the window lost focus; the engine's keys were released).
  void releaseAll() { holders_.fill(0); }

 private:
  struct Closer {
    void operator()(SDL_GameController* pad) const { SDL_GameControllerClose(pad); }
  };
  // One bit per control that holds a key, so a key is up only once every control lets go.
  void hold(Input& input, Key key, uint32_t control, bool down);
  void stick(Input& input, SDL_GameControllerAxis axis, Sint16 value);
  void releaseEverything(Input& input);

  bool started_ = false;
  std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, Closer>> pads_;
  std::array<uint32_t, static_cast<size_t>(Key::Count)> holders_{};  // controls holding each key, a bit each
};

}  // namespace engine::sdl
