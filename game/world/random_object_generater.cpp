/*
 * Brings a coin, an obstacle or a flying rocket out of its pool each time the interval passes, and
 * scatters the background stars once at the start. Coins and obstacles are returned by the draw
 * and placed by onFrame, while a flying rocket is launched inside the draw itself. Both paths
 * detach the object, attach a RandomObstacle that records a parent, and start that marker last.
 * Positions are taken around the rocket as it is at that moment.
 */
#include "game/world/random_object_generater.h"

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "game/world/random_obstacle.h"
#include "game/core/flight_context.h"
#include "game/world/star.h"


namespace {

// Candidates drawn per spawn before giving up, so an unlucky layout cannot stall a frame.
constexpr int kPlacementAttempts = 64;
// Flying rockets cross the field slowly enough for small children to steer around them.
constexpr float kFlyingRocketSpeed = 2;

// The threshold avoids dividing by a length of almost zero; such a vector becomes zero, which
// gives a flying rocket an angle of 0.
engine::Vec2 directionOrZero(engine::Vec2 v) { return v.length() > 0.00001f ? v.normalized() : engine::Vec2{}; }

}  // namespace

// The draw runs from 0 to 100, so 55 of 101 values give a coin, 25 a flying rocket and 21 an
// obstacle: 54 is a coin, 55 a rocket, 80 an obstacle.
RandomObjectKind RandomObjectGenerater::kindForDraw(int r) {
  if (r < 55) return RandomObjectKind::Coin;
  if (r < 80) return RandomObjectKind::FlyingRocket;
  return RandomObjectKind::Obstacle;
}

void RandomObjectGenerater::onFirstActive() {
  CreateStars();
  FlightContext::of(engine()).spawnRandomObject = true;
}

void RandomObjectGenerater::onFrame() {
  // While the shared flag is off the timer stands still, so spawning later resumes with the time
  // already gathered.
  if (!FlightContext::of(engine()).spawnRandomObject) return;
  timer += engine().time().deltaTime();
  if (!(timer > timeCap)) return;
  timer = 0;
  engine::SceneObject* chosen = DecideRandomObject();
  engine::log::info(chosen ? chosen->name() : std::string("Null"));
  // Null does not always mean that nothing appeared: a flying rocket has already been launched by
  // then.
  if (!chosen) return;

  const engine::Vec3 home = object().position();
  engine::Vec3 spot;
  bool found = false;
  for (int attempt = 0; attempt < kPlacementAttempts && !found; ++attempt) {
    spot = RandomPositionOnCircle();
    // A spot must lie within 50 of this object and more than 5 from the last one placed. After a
    // spawn at (0, 0), the spot (3, 4) is exactly 5 away and is refused.
    found = engine::distance(spot, home) < 50 && engine::distance(spot.xy(), prevVector.xy()) > 5;
  }
  if (!found) return;  // the object stays in its pool; the next interval tries again

  chosen->addComponent<RandomObstacle>();
  RandomObstacle* marker = chosen->getComponent<RandomObstacle>();
  // The parent has to be read before the next line detaches the object, or the way back to its
  // pool would be lost.
  marker->parentObject = chosen->parent();
  chosen->setParent(nullptr);
  // Flying rockets never set this, so the spacing applies only between coins and obstacles.
  prevVector = spot;
  chosen->setPosition(spot);
  chosen->setActive(true);
  marker->StartInvoke();
}

engine::SceneObject* RandomObjectGenerater::DecideRandomObject() {
  const int r = engine().random().range(0, 101);
  switch (kindForDraw(r)) {
    case RandomObjectKind::Coin: {
      engine::SceneObject* pool = coins.get();
      return pool ? pool->child(0) : nullptr;
    }
    case RandomObjectKind::FlyingRocket:
      LaunchFlyingRocket();
      return nullptr;
    case RandomObjectKind::Obstacle: {
      engine::SceneObject* pool = obstacles.get();
      if (!pool || pool->childCount() == 0) return nullptr;
      const int k = engine().random().range(0, pool->childCount());
      const int angle = engine().random().range(0, 360);
      engine::SceneObject* obstacle = pool->child(k);
      // The turn is applied while the obstacle is still in its pool, so it stays even if no spot
      // is found.
      obstacle->setEulerAngles({0, 0, static_cast<float>(angle)});
      return obstacle;
    }
  }
  return nullptr;
}

void RandomObjectGenerater::LaunchFlyingRocket() {
  engine::SceneObject* pool = rockets.get();
  if (!pool || pool->childCount() == 0) return;
  engine::SceneObject* flyer = pool->child(engine().random().range(0, pool->childCount()));
  engine::SceneObject* returnTo = pool->parent();
  flyer->setParent(nullptr);
  flyer->setPosition(RandomPositionOnCircle());
  const engine::Vec3 target = RandomPositionInCircle();
  const engine::Vec2 heading = directionOrZero(target.xy() - flyer->position().xy());
  // Angle 0 points along positive x: a target straight above gives heading (0, 1) and 90 degrees.
  flyer->setEulerAngles({0, 0, std::atan2(heading.y, heading.x) * engine::kRadToDeg});
  flyer->setActive(true);
  // The target is fixed at launch and does not follow the rocket; at speed 2, a path of 20 units
  // takes 10 seconds.
  engine::tween::moveTo(*flyer, {.x = target.x, .y = target.y}, {.speed = kFlyingRocketSpeed});

  flyer->addComponent<RandomObstacle>();
  RandomObstacle* marker = flyer->getComponent<RandomObstacle>();
  marker->parentObject = returnTo;
  marker->StartInvoke();
}

void RandomObjectGenerater::CreateStars() {
  // Clamping comes before the cast because a negative count would turn into a huge size.
  stars.assign(static_cast<size_t>(starsMax > 0 ? starsMax : 0), {});
  const engine::SceneObject* original = starTemplate.get();
  if (!original) return;
  for (auto& entry : stars) {
    engine::SceneObject& star = engine().instantiate(*original);
    star.setPosition(RandomPositionInCircle());
    entry = &star;
    if (Star* twinkle = star.getComponent<Star>()) {
      // The star needs its link to this generator in place before its own routine starts.
      twinkle->rog = this;
      twinkle->StartInvoke();
    }
  }
}

void RandomObjectGenerater::RelocateStar(engine::SceneObject& star) {
  // A relocated star lands on the rim around the rocket, whereas CreateStars spreads stars over
  // the whole disc.
  star.setPosition(RandomPositionOnCircle());
  if (Star* twinkle = star.getComponent<Star>()) twinkle->StartInvoke();
}

void RandomObjectGenerater::Back(engine::SceneObject& x) {
  x.setActive(false);
  x.setParent(rockets.get());
}

engine::Vec3 RandomObjectGenerater::RandomPositionInCircle() {
  const engine::Vec2 offset = engine().random().insideUnitCircle() * starDistance;
  const engine::SceneObject* rocket = FlightContext::of(engine()).player.get();
  // Without a rocket the circle is centred on the world's origin.
  const engine::Vec2 centre = rocket ? rocket->position().xy() : engine::Vec2{};
  return engine::Vec3(centre + offset, 0);
}

engine::Vec3 RandomObjectGenerater::RandomPositionOnCircle() {
  // Normalising discards the drawn length and keeps the direction: with starDistance 20, a draw of
  // (0.3, 0.4) gives the offset (12, 16) here but (6, 8) in RandomPositionInCircle.
  const engine::Vec2 direction = directionOrZero(engine().random().insideUnitCircle());
  const engine::SceneObject* rocket = FlightContext::of(engine()).player.get();
  const engine::Vec2 centre = rocket ? rocket->position().xy() : engine::Vec2{};
  return engine::Vec3(centre + direction * starDistance, 0);
}

void RandomObjectGenerater::listFields(engine::Fields& fields) {
  fields.ref("coins", coins, engine::Wiring::Required)
      .ref("obstacles", obstacles, engine::Wiring::Required)
      .ref("rockets", rockets, engine::Wiring::Required)
      .ref("starTemplate", starTemplate, engine::Wiring::Required)
      .refs("stars", stars);
}
