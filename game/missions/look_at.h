#pragma once
// The pointer arrow that rides round the rocket, faces the current target, turns green
// while the rocket heads roughly that way, and hides with its label near the target.

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/scene_object.h"

class LookAt : public engine::ComponentOf<LookAt> {
 public:
  engine::Ref<engine::SceneObject> text;  // the distance label beside the arrow
  engine::Ref<engine::Collider> collider;  // its bounding box is the rectangle the arrow rides on
  engine::Vec3 point{};                    // the target's position, refreshed each frame

  /// Below this heading difference (degrees) the arrow is green.
  static constexpr float kOnCourseDegrees = 40;
  /// Closer than this (x and y) the arrow and its label hide.
  static constexpr float kCloseDistance = 5;
  /// Flying this long with the arrow red, the guide says to follow it; at most once in kReminderGap.
  static constexpr float kReminderAfterSeconds = 8;
  static constexpr float kReminderGapSeconds = 60;

  /// Takes the target's position and the arrow's rotation, when there is a target.
  void onFirstActive() override;
  /// Turns, places and colours the arrow; a long way off course, the guide reminds the child of it.
  void onFrame() override;
  void listFields(engine::Fields& fields) override;

  /// The signed difference `to` - `from` in degrees, wrapped into -180..180.
  static float HeadingDifference(float fromDegrees, float toDegrees);
  /// The arrow's angle (degrees) so its up axis points from `from` to `to`.
  static float AngleTowards(engine::Vec3 from, engine::Vec3 to);

 private:
  void MoveOntoRectangle(engine::Vec3 target);
  void remindWhenLost(bool offCourse);

  engine::Vec3 q{};  // the rotation computed this frame (Euler degrees)
  float angle = 0;   // the arrow's angle computed this frame
  float offCourseSeconds_ = 0;         // flying time with the arrow red, since it was last green
  float sinceReminder_ = kReminderGapSeconds;  // flying time since the guide last reminded
};
