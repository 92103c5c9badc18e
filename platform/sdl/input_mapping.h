#pragma once
// SDL events into the engine's input model: keys, the mouse as finger -1, and each touch
// finger as a finger of its own, in drawable pixels with the origin at the bottom left.

#include <SDL.h>

#include <map>
#include <optional>
#include <utility>

#include "engine/input.h"

namespace engine::sdl {

/// Sizes needed to turn window coordinates into drawable pixels (they differ on high-DPI screens).
struct ViewGeometry {
  int windowWidth = 1280;    // window size in SDL's window units (mouse coordinates)
  int windowHeight = 720;
  int drawableWidth = 1280;  // size of the drawing surface in pixels
  int drawableHeight = 720;
};

/// What an event asks of the window itself, beyond the input it fed.
enum class WindowRequest { None, Quit, ToggleFullscreen, Screenshot, Resized };

/// The engine key for an SDL key, if the game uses it.
std::optional<Key> keyFromSdl(SDL_Keycode key);

/// Opens or closes SDL's text input (and a tablet's on-screen keyboard) as the engine's input asks.
void followTyping(const Input& input);

/// Feeds SDL events into an engine Input, keeping track of which touch finger is which.
class InputMapper {
 public:
  /// Feeds one event into `input`; returns what the window must do about it.
  WindowRequest feed(const SDL_Event& event, Input& input, const ViewGeometry& view);
  /// Number of touch fingers currently down.
  int fingersDown() const { return static_cast<int>(fingers_.size()); }

 private:
  int fingerId(SDL_TouchID touch, SDL_FingerID finger, bool create);
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;  // SDL finger -> engine finger id
  bool mouseDown_ = false;
};

}  // namespace engine::sdl
