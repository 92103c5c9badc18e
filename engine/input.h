#pragma once
// Input of one frame: keys and touches. Events are queued by the front end (or a
// test, or an input script) and take effect at the start of the next frame.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class Key : uint8_t { Left, Right, Up, Down, Space, Escape, Enter, Plus, Minus, F11, F12, Count };

/// Key by name ("left", "right", "up", "down", "space", "escape", "enter", "plus", "minus", "f11", "f12").
std::optional<Key> keyFromName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // screen pixels, origin bottom-left
  Vec2 deltaPosition;  // movement since the last frame, in pixels
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  /// Finger id under which the mouse's left button reports as a touch.
  static constexpr int kMouseFinger = -1;

  // ---- reading (valid for the current frame) ----
  /// True while the key is down.
  bool keyHeld(Key k) const { return held_[index(k)]; }
  /// True in the frame the key went down.
  bool keyPressed(Key k) const { return pressed_[index(k)]; }
  /// True in the frame the key went up.
  bool keyReleased(Key k) const { return released_[index(k)]; }
  /// Touches of this frame, including those that ended in it.
  const std::vector<Touch>& touches() const { return touches_; }
  /// Number of touches this frame.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  /// Text typed this frame (UTF-8, as the keyboard gave it); always empty while typing is off.
  const std::string& typed() const { return typed_; }
  /// Characters to erase before the caret this frame (Backspace, repeats included).
  int erased() const { return erased_; }
  /// True while a text field asked for typing: keys then type rather than steer or choose.
  bool typing() const { return typing_; }

  // ---- typing ----
  /// A field asks for text (the platform then opens its keyboard) or lets it go.
  void startTyping() { typing_ = true; }
  void stopTyping() { typing_ = false; }

  // ---- feeding (takes effect at the next frame) ----
  void keyDown(Key k) { queue_.push_back({Event::KeyDown, k, 0, {}, {}}); }
  void keyUp(Key k) { queue_.push_back({Event::KeyUp, k, 0, {}, {}}); }
  void touchDown(int finger, Vec2 position) { queue_.push_back({Event::TouchDown, Key::Count, finger, position, {}}); }
  void touchMove(int finger, Vec2 position) { queue_.push_back({Event::TouchMove, Key::Count, finger, position, {}}); }
  void touchUp(int finger, Vec2 position) { queue_.push_back({Event::TouchUp, Key::Count, finger, position, {}}); }
  void text(std::string utf8) { queue_.push_back({Event::Text, Key::Count, 0, {}, std::move(utf8)}); }
  void eraseBack() { queue_.push_back({Event::Erase, Key::Count, 0, {}, {}}); }
  /// Drops every held key and touch (the window lost focus).
  void releaseAll();

  /// Applies queued events: the engine calls this at the start of each frame.
  void beginFrame();

 private:
  struct Event {
    enum Kind { KeyDown, KeyUp, TouchDown, TouchMove, TouchUp, Text, Erase } kind;
    Key key;
    int finger;
    Vec2 position;
    std::string text;
  };
  static size_t index(Key k) { return static_cast<size_t>(k); }
  Touch* findTouch(int finger);

  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  std::array<bool, kKeys> held_{}, pressed_{}, released_{};
  std::vector<Touch> touches_;
  std::vector<Event> queue_;
  std::string typed_;
  int erased_ = 0;
  bool typing_ = false;
};

}  // namespace engine
