#pragma once
// The arrival trigger of a planet or a space centre: recognises the rocket's arrival and
// announces it (Arrived) to the mission progression, which makes a space centre the base.

#include <cstdint>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/ui.h"

namespace engine {
class Collider;
}

class MissionChecker : public engine::ComponentOf<MissionChecker> {
 public:
  bool checkPoint = false;  // on a space centre (a base)
  bool gotbadge = false;
  bool s1 = false;          // on a space centre: the first one
  int32_t badgeIndex = 0;
  engine::Ref<engine::SceneObject> arrow;  // the target pointer, hidden on arrival
  engine::Ref<engine::SceneObject> text;   // the pointer's distance label, hidden on arrival
  engine::Ref<engine::Image> fillImage;

  /// The rocket arrived.
  void onTriggerEnter(engine::Collider& other) override;
  /// Switches the trigger area back on 5 s (scaled) from now, once no badge is on show and the
  /// rocket has left it; a trigger not yet armed waits the 5 s from the moment it is armed.
  void StartCor();
  /// Armed: a re-arm asked for before starts now.
  void onEnabled() override;
  void listFields(engine::Fields& fields) override;

 private:
  engine::Routine Wait();
  /// True while the badge award screen is up.
  static bool BadgeOnShow();
  /// True while a collider of the rocket touches this trigger's area.
  bool RocketInside() const;
  bool rearmWhenArmed_ = false;
};
