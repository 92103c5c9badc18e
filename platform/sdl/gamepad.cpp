#include "platform/sdl/gamepad.h"

#include <string>

#include "engine/log.h"

namespace engine::sdl {

namespace {

// A stick pushed past this (of 32767) counts as the direction held; the dead zone lets a
// resting stick that drifts a little hold nothing.
constexpr Sint16 kStickPushed = 16000;

// Controls of a pad, each its own bit: a key is held while any of them holds it.
enum Control : uint32_t {
  kStickX = 1u << 0,
  kStickY = 1u << 1,
  kButtonBase = 2,  // then one bit per SDL_GameControllerButton
  kTriggerBase = kButtonBase + SDL_CONTROLLER_BUTTON_MAX,  // 23 and 24: below 32
};

uint32_t buttonBit(int button) { return 1u << (kButtonBase + button); }

// The keys a button gives; Key::Count for none.
std::array<Key, 2> keysOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return {Key::Left, Key::Count};
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return {Key::Right, Key::Count};
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return {Key::Up, Key::Count};
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return {Key::Down, Key::Count};
    case SDL_CONTROLLER_BUTTON_A: return {Key::Enter, Key::Space};
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START: return {Key::Escape, Key::Count};
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return {Key::Space, Key::Count};
    default: return {Key::Count, Key::Count};
  }
}

}  // namespace

Gamepads::Gamepads() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    log::info(std::string("gamepad: no game controller support (") + SDL_GetError() + ")");
    return;
  }
  started_ = true;
}

Gamepads::~Gamepads() {
  pads_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::hold(Input& input, Key key, uint32_t control, bool down) {
  const auto k = static_cast<size_t>(key);
  const uint32_t before = holders_[k];
  if (down) holders_[k] |= control;
  else holders_[k] &= ~control;
  if (!before && holders_[k]) input.keyDown(key);
  if (before && !holders_[k]) input.keyUp(key);
}

void Gamepads::stick(Input& input, SDL_GameControllerAxis axis, Sint16 value) {
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
    hold(input, Key::Left, kStickX, value < -kStickPushed);
    hold(input, Key::Right, kStickX, value > kStickPushed);
  } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
    hold(input, Key::Up, kStickY, value < -kStickPushed);  // SDL's y grows downwards
    hold(input, Key::Down, kStickY, value > kStickPushed);
  } else if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
    hold(input, Key::Space, 1u << (kTriggerBase + (axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)), value > kStickPushed);
  }
}

void Gamepads::releaseEverything(Input& input) {
  for (size_t k = 0; k < holders_.size(); ++k)
    if (holders_[k]) {
      holders_[k] = 0;
      input.keyUp(static_cast<Key>(k));
    }
}

bool Gamepads::feed(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* opened = SDL_GameControllerOpen(e.cdevice.which);
      if (!opened) {
        log::info(std::string("gamepad: cannot open a pad: ") + SDL_GetError());
        return true;
      }
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(opened));
      if (pads_.count(id)) {
        SDL_GameControllerClose(opened);  // SDL opened it once already; its count went up
        return true;
      }
      const char* name = SDL_GameControllerName(opened);
      pads_[id].reset(opened);
      log::info(std::string("gamepad: ") + (name ? name : "a pad") + " plugged in");
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const auto it = pads_.find(e.cdevice.which);
      if (it == pads_.end()) return true;
      releaseEverything(input);  // nothing stays held by a pad that is gone
      pads_.erase(it);
      log::info("gamepad: a pad was unplugged");
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (!pads_.count(e.cbutton.which)) return true;
      for (const Key key : keysOf(e.cbutton.button))
        if (key != Key::Count) hold(input, key, buttonBit(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (!pads_.count(e.caxis.which)) return true;
      stick(input, static_cast<SDL_GameControllerAxis>(e.caxis.axis), e.caxis.value);
      return true;
    default: return false;
  }
}

}  // namespace engine::sdl
