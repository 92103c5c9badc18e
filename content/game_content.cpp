/*
 * Keeps one table that pairs each scene's name with the function that builds it. The list of names
 * and the engine's registrations are both read from that table, so they agree in content and in
 * order. The engine receives each builder as a plain function pointer along with its name.
 */
#include "content/game_content.h"

#include "content/audio/clips.h"
#include "content/catalogues.h"
#include "content/menu_scene.h"
#include "content/missions_list.h"
#include "content/profiles_scene.h"
#include "content/ramp_scene.h"
#include "content/space_builder_scene.h"
#include "content/space_scene.h"
#include "content/splash_scene.h"
#include "content/spaceships.h"
#include "content/sprites.h"
#include "engine/engine.h"
#include "save/preference_keys.h"

namespace content {

namespace {

// The splash is scene 0, the first a run shows; it hands over to the picker or the menu by name.
struct SceneEntry {
  const char* name;
  void (*build)(engine::Engine&);
};
// A row added here reaches both functions below with no other edit. Row order is registration
// order, so a row put above Splash would take its place as scene 0.
constexpr SceneEntry kScenes[] = {
    {"Splash", buildSplashScene},   {"Profiles", buildProfilesScene},  {"Menu", buildMenuScene},          {"SpaceBuilder", buildSpaceBuilderScene},
    {"Ramp", buildRampScene},       {"Space Scene", buildSpaceScene},
};

}  // namespace

std::vector<std::string> sceneNames() {
  std::vector<std::string> names;
  for (const SceneEntry& scene : kScenes) names.emplace_back(scene.name);
  return names;
}

void registerGameContent(engine::Engine& engine) {
  preference_keys::guardPreferences(engine.prefs());
  useCatalogues(engine);
  registerClips(engine);
  registerSprites(engine);
  registerSpaceships(engine);
  registerMissions(engine);
  for (const SceneEntry& scene : kScenes) engine.registerScene(scene.name, scene.build);
}

}  // namespace content
