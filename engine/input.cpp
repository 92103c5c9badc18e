/*
 * Turns queued key, touch and typing events into the state the game reads for one frame. The
 * feeding methods only append to the queue; beginFrame clears the last frame's one-shot results,
 * ages the touches, then applies the queue in arrival order. Since releaseAll queues its lifts as
 * well, its effect also shows only after the next beginFrame.
 */
#include "engine/input.h"

#include <algorithm>
#include <string>

namespace engine {

std::optional<Key> keyFromName(std::string_view name) {
  static constexpr std::pair<std::string_view, Key> kNames[] = {
      {"left", Key::Left},     {"right", Key::Right}, {"up", Key::Up},     {"down", Key::Down},
      {"space", Key::Space},   {"escape", Key::Escape}, {"enter", Key::Enter}, {"plus", Key::Plus},
      {"minus", Key::Minus},   {"f11", Key::F11},     {"f12", Key::F12},
  };
  for (auto [n, k] : kNames)
    if (n == name) return k;
  return std::nullopt;
}

// Skips touches that have ended, so a finger that lifts and lands again within one frame gets a
// second entry instead of reviving the first.
Touch* Input::findTouch(int finger) {
  for (auto& t : touches_)
    if (t.fingerId == finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  return nullptr;
}

void Input::releaseAll() {
  for (size_t i = 0; i < kKeys; ++i)
    if (held_[i]) keyUp(static_cast<Key>(i));
  for (const auto& t : touches_)
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) touchUp(t.fingerId, t.position);
}

void Input::beginFrame() {
  pressed_.fill(false);
  released_.fill(false);
  typed_.clear();
  erased_ = 0;
  // Touches that ended last frame are gone; the rest stand still until told otherwise.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  for (const Event& e : queue_) {
    switch (e.kind) {
      case Event::KeyDown:
        // A repeated down while the key is held is no new press. Down and up in one frame leave
        // pressed and released both true and held false, so a quick tap is not lost.
        if (!held_[index(e.key)]) pressed_[index(e.key)] = true;
        held_[index(e.key)] = true;
        break;
      case Event::KeyUp:
        if (held_[index(e.key)]) released_[index(e.key)] = true;
        held_[index(e.key)] = false;
        break;
      case Event::TouchDown:
        if (Touch* t = findTouch(e.finger)) {
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
        } else {
          touches_.push_back({e.finger, e.position, {}, TouchPhase::Began});
        }
        break;
      case Event::TouchMove:
        if (Touch* t = findTouch(e.finger)) {
          // Moves within a frame add up: going from x 100 to 110 and then to 125 gives a delta of
          // 25.
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        }
        break;
      case Event::TouchUp:
        if (Touch* t = findTouch(e.finger)) {
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          t->phase = TouchPhase::Ended;
        }
        break;
      case Event::Text:
        if (typing_) typed_ += e.text;
        break;
      case Event::Erase:
        if (typing_) ++erased_;
        break;
    }
  }
  queue_.clear();
}

}  // namespace engine
