/*
 * Registers one prefab per hull in the workshop catalogue, each with a builder that assembles the
 * ship on an empty root object. The builder gives every hull the same tree of exhausts, side
 * rockets, tank, launch effect and anchors; only the hull sprite differs. Optional parts and
 * flames are built switched off, so other code shows them by activating objects and not by
 * creating them.
 */
#include "content/spaceships.h"

#include <utility>

#include "content/kit.h"
#include "content/sprites.h"
#include "content/workshop_catalogue.h"
#include "game/flight/child_layout.h"

namespace content {

namespace {

// Speed and lifetime are shared, so each jet reaches about 4 * 0.6 = 2.4 units down; callers vary
// only colour, density and particle size.
engine::ParticleEffect& exhaust(engine::SceneObject& o, engine::Rgba color, float rate, float size) {
  auto& p = o.addComponent<engine::ParticleEffect>();
  p.setStartColor(color);
  p.emissionRate = rate;
  p.startSize = size;
  p.startSpeed = 4;
  p.startLifetime = 0.6f;
  p.direction = {0, -1};
  return p;
}

// Every hull has the same child layout, which the launch and the flight rely on.
void buildSpaceship(engine::SceneObject& root, int hull) {
  engine::Engine& e = root.engine();
  root.setTag("Spaceship");
  root.addComponent<engine::SpriteRenderer>().setSprite(spriteNamed(e, "Hull" + std::to_string(hull)));
  root.getComponent<engine::SpriteRenderer>()->setSortingOrder(10);
  const engine::Rgba flame = rgb(255, 97, 26);

  auto& exhaustHolder = placedAt(SpaceshipChild::Exhaust, child(root, "Exhaust", {0, -2.0f, 0}));
  for (auto [index, x] : {std::pair{ExhaustChild::Left, -0.45f}, std::pair{ExhaustChild::Right, 0.45f}}) {
    auto& jet = placedAt(index, child(exhaustHolder, x < 0 ? "ExhaustLeft" : "ExhaustRight", {x, 0, 0}));
    exhaust(jet, flame, 40, 0.5f);
    // The sparks hang under the jet, so switching the jet on or off takes them along.
    exhaust(placedAt(ExhaustChild::Sparks, child(jet, "Sparks")), rgb(255, 230, 120), 15, 0.2f);
    jet.setActive(false);  // cold until the colour panel, the ramp or the flight lights it
  }

  auto& sideHolder = placedAt(SpaceshipChild::SideRockets, child(root, "SideRockets"));
  for (auto [index, x] : {std::pair{SideRocketsChild::Left, -1.4f}, std::pair{SideRocketsChild::Right, 1.4f}}) {
    // Order 9 draws the side rockets behind the hull at 10, while the tank at 11 lies over it.
    auto& side = placedAt(index, spriteChild(sideHolder, x < 0 ? "SideRocketLeft" : "SideRocketRight",
                                             spriteNamed(e, "SideRocket"), {x, -0.6f, 0}, 9));
    auto& f = placedAt(SideRocketsChild::Flame, child(side, "Flame", {0, -1.0f, 0}));
    exhaust(f, flame, 25, 0.35f);
    // The flame has its own switch: showing a side rocket doesn't light it.
    f.setActive(false);
  }
  sideHolder.child(SideRocketsChild::Left)->setActive(false);  // the first hull comes without side rockets
  sideHolder.child(SideRocketsChild::Right)->setActive(false);

  auto& tank = placedAt(SpaceshipChild::Tank, spriteChild(root, "Tank", spriteNamed(e, "Tank"), {0, -0.9f, 0}, 11));
  tank.setActive(false);

  auto& launch = placedAt(SpaceshipChild::LaunchEffect, child(root, "LaunchEffect", {0, -2.4f, 0}));
  exhaust(launch, rgb(255, 200, 120), 80, 0.9f);
  launch.setActive(false);

  auto& anchors = placedAt(SpaceshipChild::Anchors, child(root, "Anchors"));
  placedAt(AnchorsChild::Left, child(anchors, "AnchorLeft", {-1.1f, -1.2f, 0}));
  placedAt(AnchorsChild::Right, child(anchors, "AnchorRight", {1.1f, -1.2f, 0}));
}

}  // namespace

void registerSpaceships(engine::Engine& engine) {
  catalogue::registerPartSprites(engine);
  // The id is captured by value because the builder outlives this loop; id 2 would give
  // "Spaceships/Spaceship2" with the sprite "Hull2".
  for (const catalogue::Part& hull : catalogue::partsOf(catalogue::Kind::Hull))
    engine.assets().addPrefab("Spaceships/Spaceship" + std::to_string(hull.id),
                              [id = hull.id](engine::SceneObject& root) { buildSpaceship(root, id); });
}

}  // namespace content
