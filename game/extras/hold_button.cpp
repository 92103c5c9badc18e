/*
 * Turns a Button's press and release into an action that needs a hold. The press starts the clock,
 * each frame fills the ring or completes the hold, and a release or disabling ends it. Frame and
 * release can both complete a hold, and `done_` keeps the second of them from running it again.
 */
#include "game/extras/hold_button.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/scene_object.h"

void HoldButton::onFirstActive() {
  auto* button = object().getComponent<engine::Button>();
  if (!button) return;
  // The listeners hold a weak reference, so a press that comes after this component is gone does
  // nothing.
  const engine::Ref<HoldButton> self(this);
  button->onPress.addListener([self] {
    if (HoldButton* h = self.get()) h->pressed();
  });
  button->onRelease.addListener([self] {
    if (HoldButton* h = self.get()) h->released();
  });
  showProgress(0);
}

void HoldButton::pressed() {
  if (holding_) return;  // a second finger on it keeps the first one's count
  holding_ = true;
  done_ = false;
  since_ = engine().time().unscaledTime();
}

void HoldButton::released() {
  const auto* button = object().getComponent<engine::Button>();
  if (button && button->pressed()) return;  // another finger still holds it
  // The bound is 2.0 - 0.05 = 1.95 seconds: a release at 1.96 completes the hold, one at 1.90 does
  // not.
  if (holding_ && !done_ && engine().time().unscaledTime() - since_ >= kHold - kSlack) complete();
  holding_ = false;
  showProgress(0);
}

void HoldButton::onFrame() {
  if (!holding_ || done_) return;
  const double held = engine().time().unscaledTime() - since_;
  if (held >= kHold) {
    complete();
    showProgress(0);
  } else {
    showProgress(static_cast<float>(held / kHold));
  }
}

void HoldButton::onDisabled() {
  holding_ = false;
  showProgress(0);
}

void HoldButton::complete() {
  // Set before the listeners run, so the press already counts as used while they work.
  done_ = true;
  onHeld.invoke();
}

void HoldButton::showProgress(float part) {
  engine::Image* r = ring.get();
  if (!r) return;
  r->setFillAmount(std::clamp(part, 0.0f, 1.0f));
  r->object().setActive(part > 0);
}

void HoldButton::listFields(engine::Fields& fields) { fields.ref("ring", ring); }
