#include "content/spaceships.h"

#include "content/kit.h"
#include "content/sprites.h"

namespace content {

namespace {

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

  auto& exhaustHolder = child(root, "Exhaust", {0, -2.0f, 0});
  for (float x : {-0.45f, 0.45f}) {
    auto& jet = child(exhaustHolder, x < 0 ? "ExhaustLeft" : "ExhaustRight", {x, 0, 0});
    exhaust(jet, flame, 40, 0.5f);
    exhaust(child(jet, "Sparks"), rgb(255, 230, 120), 15, 0.2f);
  }

  auto& sideHolder = child(root, "SideRockets");
  for (float x : {-1.4f, 1.4f}) {
    auto& side = spriteChild(sideHolder, x < 0 ? "SideRocketLeft" : "SideRocketRight", spriteNamed(e, "SideRocket"),
                             {x, -0.6f, 0}, 9);
    auto& f = child(side, "Flame", {0, -1.0f, 0});
    exhaust(f, flame, 25, 0.35f);
    f.setActive(false);
  }
  sideHolder.child(0)->setActive(false);  // the first hull comes without side rockets
  sideHolder.child(1)->setActive(false);

  auto& tank = spriteChild(root, "Tank", spriteNamed(e, "Tank"), {0, -0.9f, 0}, 11);
  tank.setActive(false);

  auto& launch = child(root, "LaunchEffect", {0, -2.4f, 0});
  exhaust(launch, rgb(255, 200, 120), 80, 0.9f);
  launch.setActive(false);

  auto& anchors = child(root, "Anchors");
  child(anchors, "AnchorLeft", {-1.1f, -1.2f, 0});
  child(anchors, "AnchorRight", {1.1f, -1.2f, 0});
}

}  // namespace

void registerSpaceships(engine::Engine& engine) {
  engine.assets().addPrefab("Spaceships/Spaceship1", [](engine::SceneObject& root) { buildSpaceship(root, 1); });
}

}  // namespace content
