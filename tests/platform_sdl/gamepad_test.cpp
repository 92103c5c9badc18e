// Pads through SDL's virtual joystick: plugged in while running, the stick and the d-pad steer,
// A presses and boosts, B goes back, and a pad pulled out leaves nothing held.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input.h"
#include "platform/sdl/gamepad.h"

namespace {

using engine::Key;

class VirtualPad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    pump();
    ASSERT_EQ(pads.count(), 1) << "the pad plugged in while the game runs is opened";
  }
  void TearDown() override {
    if (joystick) SDL_JoystickClose(joystick);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  // Delivers what the pad did, then runs a frame of input.
  void pump() {
    SDL_JoystickUpdate();
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) pads.feed(e, input);
    input.beginFrame();
  }
  void button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
    pump();
  }
  void axis(SDL_GameControllerAxis a, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick, a, value);
    pump();
  }

  engine::sdl::Gamepads pads;
  engine::Input input;
  int device = -1;
  SDL_Joystick* joystick = nullptr;
};

TEST_F(VirtualPad, StickAndDpadSteerAndTheButtonsPressBoostAndGoBack) {
  axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  EXPECT_TRUE(input.keyHeld(Key::Left));
  axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);  // back to rest, with a little drift
  EXPECT_FALSE(input.keyHeld(Key::Left));
  EXPECT_FALSE(input.keyHeld(Key::Right));

  // The d-pad and the stick both hold "right": it lets go only when both have.
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  EXPECT_TRUE(input.keyHeld(Key::Right));
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  EXPECT_FALSE(input.keyHeld(Key::Right));

  button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(input.keyHeld(Key::Enter));
  EXPECT_TRUE(input.keyHeld(Key::Space)) << "A is the turbo in flight";
  button(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_FALSE(input.keyHeld(Key::Space));
  button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  EXPECT_TRUE(input.keyHeld(Key::Space)) << "so is a shoulder";
  button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
  button(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_TRUE(input.keyPressed(Key::Escape));
  button(SDL_CONTROLLER_BUTTON_B, false);
  EXPECT_FALSE(input.keyHeld(Key::Escape));
}

TEST_F(VirtualPad, APadPulledOutMidSteerLeavesNothingHeld) {
  axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
  ASSERT_TRUE(input.keyHeld(Key::Left));
  SDL_JoystickClose(joystick);
  joystick = nullptr;
  SDL_JoystickDetachVirtual(device);
  pump();
  EXPECT_EQ(pads.count(), 0);
  EXPECT_FALSE(input.keyHeld(Key::Left));
  EXPECT_FALSE(input.keyHeld(Key::Space));
}

}  // namespace
