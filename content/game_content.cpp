#include "content/game_content.h"

#include "content/audio/clips.h"
#include "content/menu_scene.h"
#include "content/missions_list.h"
#include "content/ramp_scene.h"
#include "content/space_builder_scene.h"
#include "content/space_scene.h"
#include "content/splash_scene.h"
#include "content/spaceships.h"
#include "content/sprites.h"
#include "engine/engine.h"
#include "save/preference_keys.h"

namespace content {

void registerGameContent(engine::Engine& engine) {
  preference_keys::guardPreferences(engine.prefs());
  registerClips(engine);
  registerSprites(engine);
  registerSpaceships(engine);
  registerMissions(engine);
  // The splash must be scene 0 and the menu scene 1: the splash hands over by index.
  engine.registerScene("Splash", buildSplashScene);
  engine.registerScene("Menu", buildMenuScene);
  engine.registerScene("SpaceBuilder", buildSpaceBuilderScene);
  engine.registerScene("Ramp", buildRampScene);
  engine.registerScene("Space Scene", buildSpaceScene);
}

}  // namespace content
