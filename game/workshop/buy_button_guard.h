#pragma once
// A buy button that has just come on screen takes no touch for a moment: a finger already on
// its way to another button must not spend the child's coins.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

class BuyButtonGuard : public engine::ComponentOf<BuyButtonGuard> {
 public:
  /// Seconds after coming on screen before the button takes a touch.
  float seconds = 0.6f;

  /// The button comes on screen: it waits before taking touches.
  void onEnabled() override;
  /// Off screen: the next showing waits again.
  void onDisabled() override;

 private:
  engine::Routine Arm();
  void setTakesTouches(bool on);
};
