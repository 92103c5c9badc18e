// SDL events into the engine's input: fingers, the mouse, keys and focus, as the game sees them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/sdl/input_mapping.h"

namespace {

using engine::Input;
using engine::Key;
using engine::TouchPhase;
using engine::Vec2;
using engine::sdl::InputMapper;
using engine::sdl::ViewGeometry;
using engine::sdl::WindowRequest;

// Hand-built SDL events go through one InputMapper into an Input, and the tests check the touches,
// keys and typed text that come out. What is fed shows in the input only after beginFrame(), so
// everything fed between two calls counts as one frame; window requests come straight back from
// feed() instead. Mapper, input and view belong to the fixture and start afresh for each test.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Motion and button events keep their coordinates in different members of the SDL_Event union, so
// the type decides which one is filled. `which` names the device; SDL_TOUCH_MOUSEID there marks a
// mouse event SDL made from a touch.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// Finds a touch by the engine's finger id, so tests need not rely on the order of the list. Null
// when no such touch exists, so a caller that dereferences the result at once depends on the touch
// being there.
const engine::Touch* touch(const Input& in, int id) {
  for (const auto& t : in.touches())
    if (t.fingerId == id) return &t;
  return nullptr;
}

class InputMapping : public testing::Test {
 protected:
  // The view is passed on every call, so a test can change it before feeding and the next event
  // already uses it.
  WindowRequest feed(const SDL_Event& e) { return mapper.feed(e, input, view); }
  InputMapper mapper;
  Input input;
  ViewGeometry view;  // 1280 x 720, no high-DPI scaling
};

TEST_F(InputMapping, FingersBecomeTouchesInPixelsFromTheBottomLeft) {
  feed(finger(SDL_FINGERDOWN, 77, 0.25f, 0.1f));
  input.beginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  // SDL's id 77 is not passed on: the first finger down gets id 0.
  EXPECT_EQ(input.touches()[0].fingerId, 0);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
  // SDL gives finger positions as fractions of the window with y growing downwards: 0.25 * 1280 =
  // 320 and (1 - 0.1) * 720 = 648.
  EXPECT_FLOAT_EQ(input.touches()[0].position.x, 320);
  EXPECT_FLOAT_EQ(input.touches()[0].position.y, 648);  // near the top of the screen

  feed(finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f));
  input.beginFrame();
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
  // From (320, 648) to (640, 360), so the delta is 320 across and -288 up.
  EXPECT_FLOAT_EQ(input.touches()[0].deltaPosition.x, 320);
  EXPECT_FLOAT_EQ(input.touches()[0].deltaPosition.y, -288);
}

TEST_F(InputMapping, AFingerRestingOnOneButtonDoesNotHideATapOfAnother) {
  feed(finger(SDL_FINGERDOWN, 500, 0.1f, 0.9f));  // resting on the left button
  input.beginFrame();
  feed(finger(SDL_FINGERDOWN, 501, 0.9f, 0.9f));  // a quick tap on turbo within one frame
  feed(finger(SDL_FINGERUP, 501, 0.9f, 0.9f));
  input.beginFrame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(touch(input, 0)->phase, TouchPhase::Stationary);
  // Down and up fell into the same frame, yet the tap is still reported, with its last phase.
  // fingersDown() has already dropped it, while the touch list keeps it for this frame.
  EXPECT_EQ(touch(input, 1)->phase, TouchPhase::Ended);
  EXPECT_EQ(mapper.fingersDown(), 1);

  // Two fingers together are the pinch; each keeps its own id while both are down.
  feed(finger(SDL_FINGERDOWN, 502, 0.5f, 0.5f));
  feed(finger(SDL_FINGERMOTION, 500, 0.2f, 0.9f));
  input.beginFrame();
  EXPECT_EQ(input.touchCount(), 2);
  EXPECT_EQ(touch(input, 1)->phase, TouchPhase::Began);  // the lifted finger's id is reused
  EXPECT_EQ(touch(input, 0)->phase, TouchPhase::Moved);
}

TEST_F(InputMapping, TheMouseIsFingerMinusOneScaledToDrawablePixels) {
  view = {640, 360, 1280, 720};  // a high-DPI screen draws two pixels per window unit
  feed(mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
  input.beginFrame();
  ASSERT_NE(touch(input, Input::kMouseFinger), nullptr);
  // Two pixels per window unit: 100 * 2 = 200 across, and 720 - 50 * 2 = 620 from the bottom.
  EXPECT_FLOAT_EQ(touch(input, Input::kMouseFinger)->position.x, 200);
  EXPECT_FLOAT_EQ(touch(input, Input::kMouseFinger)->position.y, 620);
  feed(mouse(SDL_MOUSEMOTION, 110, 50));
  feed(mouse(SDL_MOUSEBUTTONUP, 110, 50));
  input.beginFrame();
  EXPECT_EQ(touch(input, Input::kMouseFinger)->phase, TouchPhase::Ended);
  // The end of the touch carries the place moved to in the same frame, 110 * 2 = 220.
  EXPECT_FLOAT_EQ(touch(input, Input::kMouseFinger)->position.x, 220);

  // The mouse copies SDL makes of touches, and moves without a button, add nothing.
  feed(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));
  feed(mouse(SDL_MOUSEMOTION, 20, 20));
  input.beginFrame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputMapping, KeysWithoutRepeatsAndTheWindowsOwnKeys) {
  feed(key(SDL_KEYDOWN, SDLK_LEFT));
  feed(key(SDL_KEYDOWN, SDLK_SPACE));
  input.beginFrame();
  EXPECT_TRUE(input.keyPressed(Key::Left));
  EXPECT_TRUE(input.keyHeld(Key::Space));
  feed(key(SDL_KEYDOWN, SDLK_LEFT, true));  // auto-repeat is not a new press
  feed(key(SDL_KEYUP, SDLK_SPACE));
  input.beginFrame();
  EXPECT_FALSE(input.keyPressed(Key::Left));
  EXPECT_TRUE(input.keyHeld(Key::Left));
  EXPECT_TRUE(input.keyReleased(Key::Space));

  // These answers are read without beginFrame(), as they are returned by feed() and not stored in
  // the input.
  EXPECT_EQ(feed(key(SDL_KEYDOWN, SDLK_F11)), WindowRequest::ToggleFullscreen);
  EXPECT_EQ(feed(key(SDL_KEYDOWN, SDLK_F12)), WindowRequest::Screenshot);
  EXPECT_EQ(feed(key(SDL_KEYDOWN, SDLK_a)), WindowRequest::None);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(feed(quit), WindowRequest::Quit);
}

TEST_F(InputMapping, TypedTextAndBackspaceReachAFieldOnlyWhileItAsksForThem) {
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "ş");
  feed(text);
  feed(key(SDL_KEYDOWN, SDLK_BACKSPACE));
  input.beginFrame();
  EXPECT_EQ(input.typed(), "") << "no field asked for typing";
  EXPECT_EQ(input.erased(), 0);
  // Text and backspaces fed before this call are dropped, not saved up: the counts below come only
  // from the events that follow.
  input.startTyping();
  feed(text);
  feed(text);
  feed(key(SDL_KEYDOWN, SDLK_BACKSPACE));
  feed(key(SDL_KEYDOWN, SDLK_BACKSPACE, true));  // held down, it goes on erasing
  input.beginFrame();
  EXPECT_EQ(input.typed(), "şş");
  // One press and one auto-repeat make two, unlike keyPressed(), which ignores repeats.
  EXPECT_EQ(input.erased(), 2);
  // A frame with nothing fed empties both, so typed text must be picked up in the frame it
  // arrives.
  input.beginFrame();
  EXPECT_EQ(input.typed(), "");
  EXPECT_EQ(input.erased(), 0);
}

TEST_F(InputMapping, LosingFocusLetsGoOfEverything) {
  feed(key(SDL_KEYDOWN, SDLK_RIGHT));
  feed(finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
  feed(mouse(SDL_MOUSEBUTTONDOWN, 5, 5));
  input.beginFrame();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  feed(focus);
  input.beginFrame();
  EXPECT_FALSE(input.keyHeld(Key::Right));
  // Finger and mouse touches alike must end here; none may linger as held, since their lifts may
  // never reach an unfocused window.
  for (const auto& t : input.touches()) EXPECT_EQ(t.phase, TouchPhase::Ended);
  EXPECT_EQ(mapper.fingersDown(), 0);
  feed(finger(SDL_FINGERUP, 9, 0.5f, 0.5f));  // the late lift of a forgotten finger is ignored
  input.beginFrame();
  EXPECT_EQ(input.touchCount(), 0);
}

}  // namespace
