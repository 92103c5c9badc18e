#include "content/ramp_scene.h"

#include "content/kit.h"
#include "content/loading_overlay.h"
#include "content/sky.h"
#include "content/sprites.h"
#include "content/sound_and_music.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "game/flight/child_layout.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/scenes/child_layout.h"
#include "game/scenes/scene_loader.h"
#include "game/core/scene_names.h"
#include "game/scenes/space_ramp_controller.h"

namespace content {

namespace {

constexpr float kRampViewHalfHeight = 7;
constexpr engine::Vec2 kViewCentre{0, 1.5f};
// One pass of the digit's pulse: grow, then shrink back; two passes show one digit.
constexpr float kPulseSeconds = 0.5f;
constexpr int kCountdownCalls = 6;
// After lift-off the camera follows the climb for a while, then the flight loads.
constexpr float kCameraClimb = 4.5f;
constexpr float kCameraSeconds = 5;
constexpr const char* kFirstHullPrefab = "Spaceships/Spaceship1";
constexpr float kMinimumHalfWidth = 4.4f;  // the tower's left edge and the platform's right one, with a margin
// The digit stands at the right of the spaceship; upright, above it, with room for its pulse.
constexpr engine::Vec3 kCountDownAt{4.6f, 3.2f, 0};
constexpr engine::Vec2 kCountDownUpright{1.9f, 5.6f};

}  // namespace

void buildRampScene(engine::Engine& e) {
  buildSoundAndMusic(e);  // for a start in this scene; after the menu the menu's one stays
  auto& cameraObject = sky::camera(e, kViewCentre, kRampViewHalfHeight);
  // On an upright screen the view grows taller rather than cutting the tower.
  cameraObject.getComponent<engine::Camera>()->setMinimumHalfWidth(kMinimumHalfWidth);
  sky::stars(e, {0, 8}, {14, 12}, 70, 3);

  auto& moon = e.createObject("Moon");
  moon.setPosition({-8, 6.5f, 0});
  moon.addComponent<engine::ViewAnchor>(engine::Vec2{0, 1}).setPortrait({0, 1}, {-2.6f, 7.4f});
  spriteChild(moon, "MoonSprite", spriteNamed(e, "MenuMoon"), {}, -15);
  // The spaceship stands at the origin on the ramp's platform, the tower at its left with the arm reaching over.
  spriteChild(e.createObject("Ground"), "GroundSprite", spriteNamed(e, "Ground"), {0, -4.4f, 0}, -5);
  spriteChild(e.createObject("LaunchRamp"), "RampSprite", spriteNamed(e, "LaunchRamp"), {-1.05f, 1.37f, 0}, -4);

  // Started on its own (no launch from the workshop), the ramp still has a spaceship to fly.
  engine::SceneObject* ship = e.findWithTag(scenes::kSpaceshipTag);
  if (!ship)
    if (auto prefab = e.assets().prefab(kFirstHullPrefab)) ship = &e.instantiate(*prefab);
  // It stands cold on the pad: the flames light at zero.
  if (ship) {
    if (engine::SceneObject* exhaust = ship->child(SpaceshipChild::Exhaust))
      for (int i = 0; i < exhaust->childCount(); ++i) exhaust->child(i)->setActive(false);
    if (engine::SceneObject* launch = ship->child(SpaceshipChild::LaunchEffect)) launch->setActive(false);
  }

  auto& loaderObject = e.createObject("SceneLoader");
  auto& loader = loaderObject.addComponent<SceneLoader>();

  auto& holder = e.createObject("CountDownHolder");
  holder.setPosition(kCountDownAt);
  holder.addComponent<engine::ViewAnchor>().setPortrait({0.5f, 1}, kCountDownUpright);
  auto& countDown = spriteChild(holder, "CountDown", spriteNamed(e, "Digit3"), {}, 20);
  auto& pulse = countDown.addComponent<engine::TweenEvent>();
  pulse.kind = engine::TweenKind::Scale;
  pulse.axes = {.x = 1.35f, .y = 1.35f};
  pulse.params.time = kPulseSeconds;
  pulse.params.ease = engine::Ease::OutQuad;
  pulse.params.loop = engine::TweenLoop::PingPong;
  pulse.params.loopCount = kCountdownCalls;

  auto& sparks = placedAt(CountDownChild::Effect, child(countDown, "Sparks"));
  sparkBurst(sparks, rgb(255, 230, 120), 24, true);  // each digit arrives with a sparkle
  sparks.setActive(false);

  auto& rampObject = e.createObject("SpaceRamp");
  auto& ramp = rampObject.addComponent<SpaceRampController>();
  ramp.countDown = &countDown;
  ramp.img1 = spriteNamed(e, "Digit1");
  ramp.img2 = spriteNamed(e, "Digit2");
  ramp.img3 = spriteNamed(e, "Digit3");
  pulse.params.onComplete = engine::tween::call(ramp, &SpaceRampController::setTimer);

  // The launch camera move; when it ends the flight loads through the overlay.
  auto& follow = cameraObject.addComponent<engine::TweenEvent>();
  follow.kind = engine::TweenKind::Move;
  follow.axes = {.y = kViewCentre.y + kCameraClimb};
  follow.params.time = kCameraSeconds;
  follow.params.ease = engine::Ease::InQuad;
  follow.params.onComplete =
      engine::tween::call(loader, &SceneLoader::loadScene, std::string(scenes::kSpaceScene));

  loading::build(cameraObject, kRampViewHalfHeight);
}

}  // namespace content
