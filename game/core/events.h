#pragma once
// What happens in a flight that more than one part of the game answers, as plain events on the
// engine's queue (engine/events.h): the one who sees it announces, those who answer listen.
//
//   engine::EventQueue& events = engine.service<engine::EventQueue>();
//   events.enqueue(Arrived{planet, trigger});                              // announce
//   events.sink<Arrived>().connect(*this, [this](const Arrived& a) { ... });  // listen
//
// Each is announced where the moment happens and handed out at the next delivery point: an
// arrival seen by a trigger's contact right after that physics step, before the next one; an
// event announced while another is handed out, in the same pass after it.

#include <cstdint>

#include "engine/object.h"

namespace engine {
class SceneObject;
}

/// The rocket reached a space object's arrival trigger. Announced by the trigger's
/// MissionChecker once it has closed its area; the mission progression answers.
struct Arrived {
  engine::Ref<engine::SceneObject> planet;   // the space object
  engine::Ref<engine::SceneObject> trigger;  // its arrival trigger (the MissionChecker's object)
};

/// The mission `index` was completed by an arrival. Announced by MissionManager once the
/// progress record holds it and the celebration is up.
struct MissionCompleted {
  int32_t index = 0;
  bool atBase = false;  // the arrival was at a base (a space centre), where the map opens next
};
