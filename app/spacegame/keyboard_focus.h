#pragma once
// Playing without a pointer: arrows (or a pad's stick) and Tab move a focus over the buttons on
// screen, Enter or Space (a pad's A) presses the one in focus, Escape (B) goes back or pauses.
// In a flight the arrows and Space steer and boost while the steering buttons take taps.

#include <optional>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace spacegame {

/// A rectangle on screen in pixels, origin bottom-left.
struct ScreenBox {
  engine::Vec2 min, max;
};

class KeyboardFocus {
 public:
  /// After each frame: acts on the navigation keys that went down in it.
  void afterFrame(engine::Engine& game);
  /// Tab (forward) and Shift-Tab (back): the next button in reading order.
  void tab(engine::Engine& game, bool backwards);
  /// The button in focus while it still takes taps; none before a navigation key or once it is gone.
  engine::SceneObject* focused(engine::Engine& game) const;
  /// Where the focus ring goes: around the focused button, in screen pixels.
  std::optional<ScreenBox> ring(engine::Engine& game) const;

 private:
  void move(engine::Engine& game, engine::Vec2 direction);
  engine::Ref<engine::SceneObject> focused_;
  engine::Ref<engine::SceneObject> held_;  // a hold button pressed by Enter or Space, until the key comes up
};

}  // namespace spacegame
