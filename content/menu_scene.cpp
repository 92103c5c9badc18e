#include "content/menu_scene.h"

#include <string>

#include "content/flight_missions.h"
#include "content/grown_up_gate.h"
#include "content/kit.h"
#include "content/loading_overlay.h"
#include "content/profiles_scene.h"
#include "content/settings_card.h"
#include "content/sky.h"
#include "content/sound_and_music.h"
#include "content/sprites.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "game/extras/hold_button.h"
#include "game/missions/badges_manager.h"
#include "save/data_manager.h"
#include "game/scenes/child_layout.h"
#include "game/scenes/scene_loader.h"
#include "game/core/scene_names.h"
#include "game/workshop/menu_effect_controller.h"

namespace content {

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

constexpr float kMenuViewHalfHeight = 5;
// The small buttons keep to the top corners of any screen.
constexpr Vec2 kMenuTopLeft{0, 1}, kMenuTopRight{1, 1};

// The guide waits out of view at "start" and walks in to "final" to greet the child: beside
// the play button at the view's left edge, below it on an upright screen.
void buildMenuGuide(engine::Engine& e) {
  auto& guide = e.createObject("Guide");
  guide.addComponent<engine::ViewAnchor>(Vec2{0, 0.5f}).setPortrait({0, 0}, {3.55f, -1.6f}, 0.8f);
  auto& start = child(guide, "start", {-12, -2.4f, 0});
  auto& final = child(guide, "final", {-6.2f, -2.4f, 0});
  (void)final;
  auto& orbo = spriteChild(guide, "Start_00060", spriteNamed(e, "MenuGuide"), start.localPosition(), 5);
  orbo.addComponent<engine::AnimationController>(motion("MenuGuideWave", engine::ProceduralMotion::Wave, 8, 1.3f));
}

// What a tap drops: a rock that tumbles down to the strip below the view.
void buildRockDrop(engine::Engine& e) {
  auto& effect = e.createObject("MenuEffect");
  effect.setPosition({0, -kMenuViewHalfHeight - 2.5f, 0});
  auto& strip = effect.addComponent<engine::BoxCollider>();
  strip.setSize({60, 2});
  strip.setTrigger(true);
  auto& rock = spriteChild(effect, "Rock", spriteNamed(e, "MenuRock"));
  rock.setPosition({0, 0, 0});
  auto& body = rock.addComponent<engine::Rigidbody>();
  body.setVelocity({0, -5.5f});
  body.setAngularVelocity(90);
  circle(rock, 0.5f, false);
  rock.setActive(false);
  auto& rocks = child(effect, "Rocks");
  auto& bottom = child(effect, "bottom");
  bottom.setPosition({0, -kMenuViewHalfHeight + 1.6f, 0});
  auto& drop = effect.addComponent<MenuEffectController>();
  drop.rock = &rock;
  drop.rocks = &rocks;
  drop.bottom = &bottom;
}

// The badge collection: earned badges in full colour, the others grey, opened by "BadgesButton".
void buildBadgeCollection(engine::Engine& e, SceneObject& canvas, engine::Button& open) {
  auto& panel = imageElement(canvas, "BadgePanel", spriteNamed(e, "Panel"), {960, 560}).object();
  panel.addComponent<engine::ScreenAnchor>().setPortrait({0.5f, 0.5f}, {0, 0}, 0.72f);
  panel.addComponent<engine::Button>();  // catches taps, so none reaches the play button beneath
  textElement(panel, "Title", N_("Rozetlerim"), {800, 90}, 56, {0, 2.0f, 0}, rgb(255, 240, 160));
  auto& manager = e.createObject("BadgesManager").addComponent<BadgesManager>();
  manager.object().addComponent<DataManager>();  // the collection reads the progress on its own object
  manager.badgePanel = &panel;
  auto& grid = element(panel, "Badges", {860, 360}, {0, -0.35f, 0});
  // Two rows, the top one the longer: five over four for nine badges.
  const int topRow = (kBadgeCount + 1) / 2;
  for (int i = 0; i < kBadgeCount; ++i) {
    const bool top = i < topRow;
    const int inRow = top ? i : i - topRow, rowLength = top ? topRow : kBadgeCount - topRow;
    const float x = -0.9f * static_cast<float>(rowLength - 1) + 1.8f * static_cast<float>(inRow);
    auto& badge = imageElement(grid, "Badge" + std::to_string(i), spriteNamed(e, "Badge" + std::to_string(i)),
                               {150, 150}, {x, top ? 0.85f : -0.85f, 0}, rgb(70, 70, 100));  // not yet earned
    manager.badges.emplace_back(badge.object());
  }
  auto& close = buttonElement(panel, "CloseBadgesButton", spriteNamed(e, "ButtonClose"), {110, 110}, {4.4f, 2.45f, 0});
  const engine::Ref<BadgesManager> ref(manager);
  onClick(open, ref, &BadgesManager::OpenBadgePanel);
  onClick(close, ref, &BadgesManager::CloseBadgePanel);
  panel.setActive(false);
}

SceneObject& switchButton(engine::Engine& e, SceneObject& canvas, const char* name, const char* art, Vec3 at) {
  auto& button = buttonElement(canvas, name, spriteNamed(e, art), {120, 120}, at).object();
  button.addComponent<engine::ScreenAnchor>(kMenuTopLeft);
  placedAt(SwitchButtonChild::OffMark, imageElement(button, "Off", spriteNamed(e, "OffMark"), {120, 120}).object())
      .setActive(false);
  return button;
}

}  // namespace

void buildMenuScene(engine::Engine& e) {
  auto& cameraObject = sky::camera(e, {0, 0}, kMenuViewHalfHeight);
  sky::stars(e, {0, 0}, {12, 6}, 45, 2);
  // The planet rises at the bottom-right corner of any view, the moon beside it.
  auto& planet = e.createObject("Planet");
  planet.addComponent<engine::ViewAnchor>(Vec2{1, 0}).setPortrait({1, 0}, {-4.4f, -1.0f});
  spriteChild(planet, "PlanetSprite", spriteNamed(e, "MenuPlanet"), {6.8f, -4.6f, 0}, -12);
  auto& moon = e.createObject("Moon");
  moon.addComponent<engine::ViewAnchor>(Vec2{1, 0}).setPortrait({1, 0}, {-0.72f, -1.08f}, 0.7f);
  spriteChild(moon, "MoonSprite", spriteNamed(e, "MenuMoon"), {3.6f, -1.6f, 0}, -11);

  buildSoundAndMusic(e);  // the first menu of the run keeps it for every scene after
  buildMenuGuide(e);
  buildRockDrop(e);

  auto& canvasObject = e.createObject("MenuCanvas");
  // Upright, the menu stands as a column: the title under the corner buttons, a bigger play button.
  canvasObject.addComponent<engine::Canvas>(engine::CanvasMode::ScreenSpace).setScaleMode(engine::CanvasScale::FitTurning);
  textElement(canvasObject, "Title", N_("Space Explorers"), {1000, 120}, 88, {0, 1.75f, 0}, rgb(255, 230, 120))
      .object()
      .addComponent<engine::ScreenAnchor>()
      .setPortrait({0.5f, 1}, {0, 390}, 0.68f);
  auto& play = buttonElement(canvasObject, "MenuPlay", spriteNamed(e, "ButtonPlay"), {280, 280}, {0, -0.4f, 0});
  play.object().addComponent<engine::ScreenAnchor>().setPortrait({0.5f, 0.5f}, {0, 40}, 1.25f);
  switchButton(e, canvasObject, "SoundButton", "ButtonSound", {-5.6f, 2.85f, 0});
  switchButton(e, canvasObject, "MusicButton", "ButtonMusic", {-4.2f, 2.85f, 0});
  bindAudioSwitches(canvasObject);
  auto& badges = buttonElement(canvasObject, "BadgesButton", spriteNamed(e, "ButtonBadges"), {120, 120}, {5.6f, 2.85f, 0});
  badges.object().addComponent<engine::ScreenAnchor>(kMenuTopRight);
  auto& moreGames =
      buttonElement(canvasObject, "MoreGamesButton", spriteNamed(e, "ButtonMoreGames"), {120, 120}, {4.2f, 2.85f, 0});
  moreGames.object().addComponent<engine::ScreenAnchor>(kMenuTopRight);
  moreGames.object().setActive(false);  // offered only once the device is known to be online
  buildProfileCorner(e, canvasObject);
  buildBadgeCollection(e, canvasObject, badges);
  buildGrownUpGate(e, canvasObject, moreGames);
  const SettingsCardParts settings = buildSettingsCard(e, canvasObject);
  buildProfileManagement(e, canvasObject, *settings.entries);
  // The cog stands beside the child's picture, before every panel, so each panel's shade dims it
  // and catches a touch meant for it, as it does the picture's.
  if (SceneObject* profile = e.find("ProfileButton"))
    settings.button->object().setSiblingIndex(profile->siblingIndex() + 1);

  auto& loader = e.createObject("SceneLoader").addComponent<SceneLoader>();
  loader.canvas = &canvasObject;
  const engine::Ref<SceneLoader> loaderRef(loader);
  play.onClick.addListener([loaderRef] {
    if (SceneLoader* l = loaderRef.get()) l->loadScene(scenes::kSpaceBuilder);
  });

  loading::build(cameraObject, kMenuViewHalfHeight);
}

}  // namespace content
