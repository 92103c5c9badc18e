#pragma once
// The planet zone (child 3 of every space object): records whether the object's mission is
// done, keeps its normal and mini-map scales, and brings the surface to life while the
// rocket is inside, pausing the random object field.

#include <cstdint>

#include "engine/component.h"
#include "engine/fresh.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene_object.h"

namespace engine {
class Collider;
}

class PlanetManager : public engine::ComponentOf<PlanetManager> {
 public:
  int32_t planetID = 0;          // 1..8 outward from the Sun (3 Earth, 6 Saturn, 8 Neptune); 0 none
  bool planetUnlocked = false;   // the mission of this space object is done
  bool planetActivated = false;  // the rocket is inside the zone
  engine::Vec3 localScale{1, 1, 1};          // the space object's normal scale, taken when created
  engine::Vec3 miniMapScale{1, 1, 1};        // the mini-map shows the object at 4 times this
  engine::Vec3 miniMapEffectScale{1, 1, 1};
  engine::Ref<engine::SceneObject> planetTextMesh;  // the name label (child 0 of the space object)
  engine::Ref<engine::SceneObject> lockedImage;
  engine::Ref<engine::SceneObject> objectTrigger;   // the arrival trigger (child 2 of the space object)
  bool check = false;

  /// Takes the label, the arrival trigger and the normal scale from the space object.
  void onCreated() override;
  /// The rocket or the random field's area came in.
  void onTriggerEnter(engine::Collider& other) override;
  /// The rocket or the random field's area went out.
  void onTriggerExit(engine::Collider& other) override;
  void listFields(engine::Fields& fields) override;

 private:
  engine::Fresh<int> rocketContacts_;  // the rocket touches with more than one collider: it is in while any is
};
