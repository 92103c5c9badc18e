#pragma once
// A game whose window loses focus stops for the child: a flight pauses as its pause button does
// (the pause panel shows) and every sound holds; nothing goes on again until the child taps.

#include <functional>

namespace engine {
class Engine;
}

namespace spacegame {

class FocusPause {
 public:
  /// `holdSound(true)` stops all music and effects where they are; `holdSound(false)` goes on.
  explicit FocusPause(std::function<void(bool)> holdSound) : holdSound_(std::move(holdSound)) {}

  /// The window lost focus: taps the flight's pause button when it shows, and holds the sound.
  void focusLost(engine::Engine& game);
  /// The window has focus again: where nothing was paused, the sound goes on at once.
  void focusGained(engine::Engine& game);
  /// After each frame: once a paused game runs again (the child tapped to resume), the sound goes on.
  void afterFrame(engine::Engine& game);
  /// True while the sound is held.
  bool holding() const { return holding_; }

 private:
  void release();
  std::function<void(bool)> holdSound_;
  bool holding_ = false;
  bool waitForTap_ = false;  // the game stands paused: the sound waits for it to run again
};

}  // namespace spacegame
