/*
 * Builds the first screen: a starfield, the animated logo and the game's name as text. The logo
 * object carries a SpriteRenderer, an AnimationController holding the set from logoAnimation(),
 * and a Splash component that is handed the "Audio/coin" clip. Sprite and clip are looked up while
 * the scene is built, so both must be registered beforehand.
 */
#include "content/splash_scene.h"

#include <memory>

#include "content/kit.h"
#include "content/sky.h"
#include "content/sprites.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "game/scenes/splash.h"

namespace content {

namespace {

// The logo waits unseen, pops in on the trigger "Splash", then floats.
std::shared_ptr<const engine::AnimationSet> logoAnimation() {
  auto set = std::make_shared<engine::AnimationSet>();
  set->name = "SplashLogo";
  engine::AnimationState waiting;
  waiting.name = "Waiting";
  // Zero scale in x and y hides the logo while its object stays active.
  waiting.clip.scale = {{0, {0, 0, 1}}};
  waiting.clip.loop = false;
  engine::AnimationState pop;
  pop.name = "Splash";
  // Overshoots to 1.15 at 0.45, dips to 0.95, then rests at 1 by 0.85, when the rotation also
  // reaches 0, so Float takes over from a neutral pose.
  pop.clip.scale = {{0, {0, 0, 1}}, {0.45f, {1.15f, 1.15f, 1}}, {0.7f, {0.95f, 0.95f, 1}}, {0.85f, {1, 1, 1}}};
  pop.clip.rotation = {{0, {0, 0, -40}}, {0.45f, {0, 0, 8}}, {0.85f, {0, 0, 0}}};
  pop.clip.loop = false;
  pop.next = "Float";
  engine::AnimationState floating;
  floating.name = "Float";
  floating.clip.motion = engine::ProceduralMotion::Bob;
  floating.clip.amplitude = 0.15f;
  floating.clip.frequency = 0.8f;
  set->states = {waiting, pop, floating};
  set->defaultState = "Waiting";
  set->triggers = {{"Splash", "Splash"}};
  return set;
}

}  // namespace

// At aspect 0.5, a half width of 6.2 needs a half height of 6.2 / 0.5 = 12.4.
void buildSplashScene(engine::Engine& e) {
  // The logo and the name stay whole on any screen: an upright one shows more sky instead.
  sky::camera(e, {0, 0}, 5).getComponent<engine::Camera>()->setMinimumHalfWidth(6.2f);
  sky::stars(e, {0, 0}, {12, 6}, 40, 1);

  auto& logo = e.createObject("Splash");
  logo.setPosition({0, 0.9f, 0});
  logo.addComponent<engine::SpriteRenderer>().setSprite(spriteNamed(e, "Logo"));
  logo.addComponent<engine::AnimationController>(logoAnimation());
  auto& splash = logo.addComponent<Splash>();
  splash.Bubble = e.assets().get<engine::AudioClip>("Audio/coin");

  auto& name = e.createObject("GameName");
  name.setPosition({0, -2.9f, 0});
  name.addComponent<engine::RectTransform>(engine::Vec2{1160, 200});
  auto& text = name.addComponent<engine::Text>(N_("Space Explorers"));
  text.setFontSize(120);
  text.setAlignment(engine::TextAlignment::MiddleCenter);
  text.setColor(rgb(255, 230, 120));
}

}  // namespace content
