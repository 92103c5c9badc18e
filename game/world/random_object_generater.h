#pragma once
// Keeps space around the rocket populated: a star field made once, then pooled coins,
// obstacles and flying rockets placed on a circle around the rocket at a fixed interval.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/media.h"
#include "engine/object.h"
#include "engine/scene_object.h"

/// What one draw of the spawn choice picks.
enum class RandomObjectKind { Coin, FlyingRocket, Obstacle };

class RandomObjectGenerater : public engine::ComponentOf<RandomObjectGenerater> {
 public:
  engine::Ref<engine::SceneObject> coins;         // pool container of coins (inactive children)
  engine::Ref<engine::SceneObject> obstacles;     // pool container of obstacles
  engine::Ref<engine::SceneObject> rockets;       // pool container of flying rockets
  engine::Ref<engine::SceneObject> starTemplate;  // copied for each star; carries a Star
  std::vector<engine::Ref<engine::SceneObject>> stars;  // made once when the flight starts
  int32_t starsMax = 100;
  float starDistance = 0;  // radius of the placement circle around the rocket
  float timer = 0;         // seconds gathered towards the next spawn
  float timeCap = 0;       // seconds between spawns
  std::shared_ptr<const engine::AnimationSet> clockwise;         // not read here
  std::shared_ptr<const engine::AnimationSet> counterclockwise;  // not read here
  engine::Vec3 prevVector{};  // where the last interval spawn went

  /// Which kind a draw r in 0..100 picks: 0-54 coin, 55-79 flying rocket, 80-100 obstacle.
  static RandomObjectKind kindForDraw(int r);

  /// Makes the star field and switches spawning on.
  void onFirstActive() override;
  /// Counts towards the next spawn and places one object when the interval is up.
  void onFrame() override;
  /// Its reference fields: remapped in a copy, looked at by the wiring check.
  void listFields(engine::Fields& fields) override;

  /// Moves a star that fell behind to a new point on the circle and restarts its check.
  void RelocateStar(engine::SceneObject& star);
  /// Switches `x` off and puts it back under `rockets`.
  void Back(engine::SceneObject& x);

 private:
  engine::SceneObject* DecideRandomObject();
  void CreateStars();
  void LaunchFlyingRocket();
  engine::Vec3 RandomPositionInCircle();
  engine::Vec3 RandomPositionOnCircle();
};
