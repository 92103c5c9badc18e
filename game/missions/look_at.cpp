/*
 * Guides the player to the current target with a pointer held inside a rectangle. Each frame the
 * pointer turns towards the target, moves to the nearest spot in the rectangle, and colours its
 * arrow by how far the rocket's heading differs from its own. Close to the target the arrow and
 * label disappear. remindWhenLost gets the same off-course result and plays a spoken hint when it
 * lasts.
 */
#include "game/missions/look_at.h"

#include <algorithm>
#include <cmath>

#include "game/core/flight_context.h"
#include "game/audio/sound_ids.h"
#include "game/audio/sound_manager.h"
#include "game/flight/child_layout.h"
#include "game/flight/player_controller.h"
#include "game/missions/registries.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/physics.h"


namespace {
constexpr engine::Rgba kGreen{0, 1, 0, 1};
constexpr engine::Rgba kLookAtRed{1, 0, 0, 1};
constexpr float kRadToDeg = 57.29578f;
}  // namespace

void LookAt::onFirstActive() {
  if (engine::SceneObject* target = FlightContext::of(engine()).targetPoint.get()) point = target->position();
  q = object().eulerAngles();
}

float LookAt::AngleTowards(engine::Vec3 from, engine::Vec3 to) {
  // atan2 gives 0 for a target to the right, while rotation 0 here means up, hence the 90 taken
  // off: straight up gives 90 - 90 = 0, right gives -90.
  return std::atan2(to.y - from.y, to.x - from.x) * kRadToDeg - 90;
}

float LookAt::HeadingDifference(float fromDegrees, float toDegrees) {
  float d = toDegrees - fromDegrees;
  // Wraps the difference into one turn, so the result is above -180 and at most 180. From 350 to
  // 10: -340 becomes 20. From 10 to 350: 340 becomes -20.
  d = std::clamp(d - 360 * std::floor(d / 360), 0.0f, 360.0f);
  return d > 180 ? d - 360 : d;
}

void LookAt::MoveOntoRectangle(engine::Vec3 target) {
  const engine::Collider* box = collider.get();
  if (!box) return;
  const engine::Aabb r = box->bounds();
  engine::Vec3 at = object().position();
  // The target is clamped, not the pointer, so a target inside the rectangle gets the pointer
  // right on top of it. The depth stays as it was.
  at.x = std::clamp(target.x, r.min.x, r.max.x);
  at.y = std::clamp(target.y, r.min.y, r.max.y);
  object().setPosition(at);
}

void LookAt::onFrame() {
  engine::SceneObject* target = FlightContext::of(engine()).targetPoint.get();
  if (!target) return;
  engine::SceneObject& self = object();
  point = target->position();
  angle = AngleTowards(self.position(), point);
  q = {0, 0, angle};
  self.setEulerAngles(q);
  MoveOntoRectangle(point);

  engine::SceneObject* sprite = self.child(PointerChild::Arrow);
  if (engine::SceneObject* rocket = SceneObjects::Player().get(); rocket && sprite)
    if (auto* renderer = sprite->getComponent<engine::SpriteRenderer>()) {
      const float d = HeadingDifference(self.eulerAngles().z, rocket->eulerAngles().z);
      const bool offCourse = std::abs(d) >= kOnCourseDegrees;
      renderer->setColor(offCourse ? kLookAtRed : kGreen);
      // A hidden arrow counts as on course, so no hint is given near the target.
      remindWhenLost(offCourse && sprite->activeInHierarchy());
    }

  const engine::Vec3 from = sprite ? sprite->position() : self.position();
  const float near = std::hypot(point.x - from.x, point.y - from.y);
  if (near < kCloseDistance) {
    // Only the arrow and the label are hidden; this object stays active so that it can show them
    // again later.
    if (sprite) sprite->setActive(false);
    if (engine::SceneObject* label = text.get()) label->setActive(false);
  } else {
    MoveOntoRectangle(point);
    if (sprite) sprite->setActive(true);
    if (engine::SceneObject* label = text.get()) label->setActive(true);
  }
}

void LookAt::remindWhenLost(bool offCourse) {
  // Only flying time counts: a pause, the map or a celebration stop the rocket, not the child.
  const engine::SceneObject* rocket = SceneObjects::Player().get();
  const PlayerController* pilot = rocket ? rocket->getComponent<PlayerController>() : nullptr;
  if (!pilot || pilot->velocity <= 0) return;
  const float dt = engine().time().deltaTime();
  sinceReminder_ += dt;
  // One frame on course starts this count again, while the time since the last hint runs on. A
  // hint needs both limits reached.
  offCourseSeconds_ = offCourse ? offCourseSeconds_ + dt : 0;
  if (offCourseSeconds_ < kReminderAfterSeconds || sinceReminder_ < kReminderGapSeconds) return;
  ::SoundManager* guide = Managers::SoundManager().get();
  // Without a player both counts are kept, so the hint is tried again on the next frame.
  if (!guide) return;
  guide->PlaySound(sound_id::managers::kFollowArrow);
  sinceReminder_ = 0;
  offCourseSeconds_ = 0;
}

void LookAt::listFields(engine::Fields& fields) {
  fields.ref("text", text, engine::Wiring::Required).ref("collider", collider, engine::Wiring::Required);
}
