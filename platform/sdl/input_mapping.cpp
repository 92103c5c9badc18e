/*
 * Turns SDL events into calls on the engine's Input and tells the caller what the window has to
 * do. Each event goes through feed(), which maps keys with keyFromSdl() and converts pointer
 * positions to pixels. Between events the mapper remembers which touch fingers are down and
 * whether the mouse button is, so pointer motion and releases without a matching press are
 * dropped. followTyping() works apart from the events and only reads the Input.
 */
#include "platform/sdl/input_mapping.h"

#include <set>

namespace engine::sdl {

namespace {

// Mouse positions count window units from the top left, so both axes are scaled and y is turned
// over. With a 1280x720 window on a 2560x1440 drawable, (100, 50) becomes (200, 1440 - 100) =
// (200, 1340). A window size of zero falls back to a scale of 1 instead of dividing by it.
Vec2 windowToPixels(float x, float y, const ViewGeometry& v) {
  const float sx = v.windowWidth > 0 ? static_cast<float>(v.drawableWidth) / static_cast<float>(v.windowWidth) : 1;
  const float sy = v.windowHeight > 0 ? static_cast<float>(v.drawableHeight) / static_cast<float>(v.windowHeight) : 1;
  return {x * sx, static_cast<float>(v.drawableHeight) - y * sy};
}

// SDL gives finger positions as fractions of the window, so its size plays no part: (0.25, 0.25)
// on a 1280x720 drawable is (320, 540).
Vec2 fingerToPixels(float x, float y, const ViewGeometry& v) {
  return {x * static_cast<float>(v.drawableWidth), (1.0f - y) * static_cast<float>(v.drawableHeight)};
}

}  // namespace

std::optional<Key> keyFromSdl(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS: return Key::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return Key::Minus;
    case SDLK_F11: return Key::F11;
    case SDLK_F12: return Key::F12;
    default: return std::nullopt;
  }
}

int InputMapper::fingerId(SDL_TouchID touch, SDL_FingerID finger, bool create) {
  const auto key = std::make_pair(touch, finger);
  if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;
  // The mouse has id -1, so an unknown finger gets -2; callers that do not create test for id >=
  // 0.
  if (!create) return -2;
  // The lowest free id, so ids stay small and a lifted finger's id is reused like on a phone.
  std::set<int> used;
  for (const auto& [k, id] : fingers_) used.insert(id);
  // With ids 0 and 2 in use the search stops at 1.
  int id = 0;
  while (used.count(id)) ++id;
  fingers_[key] = id;
  return id;
}

void followTyping(const Input& input) {
  // Compared with SDL's own state rather than a stored flag, so repeated calls do nothing until
  // the two differ.
  if (input.typing() != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (input.typing())
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
}

WindowRequest InputMapper::feed(const SDL_Event& e, Input& input, const ViewGeometry& view) {
  switch (e.type) {
    case SDL_QUIT:
      return WindowRequest::Quit;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Keys and fingers released while away would otherwise stay held.
        input.releaseAll();
        // A finger still on the glass is unknown from here until it goes down again, so its motion
        // and release are ignored.
        fingers_.clear();
        mouseDown_ = false;
      }
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        return WindowRequest::Resized;
      return WindowRequest::None;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Held down, Backspace goes on erasing as a text field expects.
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE) input.eraseBack();
      // Repeats stop here, after Backspace has had its turn: a held F11 toggles fullscreen once,
      // not at the repeat rate.
      if (e.key.repeat) return WindowRequest::None;
      const auto key = keyFromSdl(e.key.keysym.sym);
      if (!key) return WindowRequest::None;
      if (e.type == SDL_KEYUP) {
        input.keyUp(*key);
        return WindowRequest::None;
      }
      input.keyDown(*key);
      if (*key == Key::F11) return WindowRequest::ToggleFullscreen;
      if (*key == Key::F12) return WindowRequest::Screenshot;
      return WindowRequest::None;
    }
    case SDL_TEXTINPUT:
      input.text(e.text.text);
      return WindowRequest::None;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches arrive as finger events; SDL's mouse copies of them would count twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return WindowRequest::None;
      const Vec2 p = windowToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y), view);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        mouseDown_ = true;
        input.touchDown(Input::kMouseFinger, p);
      } else if (mouseDown_) {
        mouseDown_ = false;
        input.touchUp(Input::kMouseFinger, p);
      }
      return WindowRequest::None;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_)
        input.touchMove(Input::kMouseFinger,
                        windowToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), view));
      return WindowRequest::None;
    case SDL_FINGERDOWN:
      input.touchDown(fingerId(e.tfinger.touchId, e.tfinger.fingerId, true),
                      fingerToPixels(e.tfinger.x, e.tfinger.y, view));
      return WindowRequest::None;
    case SDL_FINGERMOTION:
      if (const int id = fingerId(e.tfinger.touchId, e.tfinger.fingerId, false); id >= 0)
        input.touchMove(id, fingerToPixels(e.tfinger.x, e.tfinger.y, view));
      return WindowRequest::None;
    case SDL_FINGERUP:
      if (const int id = fingerId(e.tfinger.touchId, e.tfinger.fingerId, false); id >= 0) {
        input.touchUp(id, fingerToPixels(e.tfinger.x, e.tfinger.y, view));
        fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
      }
      return WindowRequest::None;
    default:
      return WindowRequest::None;
  }
}

}  // namespace engine::sdl
