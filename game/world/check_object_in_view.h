#pragma once
// A planet's object slot that is filled while the rocket is within 70 units and emptied beyond.

#include "engine/component.h"

class CheckObjectInView : public engine::ComponentOf<CheckObjectInView> {
 public:
  bool inView = false;  // filled because the rocket came near, until it leaves or the check stops

  /// Starts the distance check: once now, then every 0.1 s.
  void StartInvoke();
  /// Stops the check, ends the slot's movement and empties the slot.
  void StopInvoke();

 private:
  void Check();
};
