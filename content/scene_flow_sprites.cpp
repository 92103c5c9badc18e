/*
 * Turns a fixed table of picture descriptions into sprites and adds each to the engine's assets
 * under "Sprites/" plus its name. Scene builders such as the ramp's then ask for a picture by the
 * bare name, so renaming a row means changing those requests too.
 */
#include "content/scene_flow_sprites.h"

#include <map>
#include <string>

#include "content/kit.h"
#include "platform/engine.h"

namespace content {

namespace {

// The table fills these fields by position. The two strings, like the two colours, share a type,
// so swapping them in a row or here still compiles and gives a wrong picture.
struct SpriteSpec {
  const char* name;
  // Selects the drawing, which several rows may share: the three digits all use "digit" and differ
  // in colour and in "value".
  const char* art;
  engine::Vec2 size;
  engine::Rgba color;
  engine::Rgba accent;
  // Extra numbers for the drawing, empty when it takes none. The map keeps the table from being
  // constexpr, so it is built during static initialisation and other files' static initialisers
  // must not rely on it.
  std::map<std::string, float> parameters;
};

const SpriteSpec kSprites[] = {
    // The game's logo: a smiling rocket circling a little planet.
    {"Logo", "logo", {5, 5}, rgb(255, 120, 80), rgb(90, 200, 255), {}},
    // Countdown digits: big, round and friendly, each in its own colour.
    {"Digit3", "digit", {3, 3.6f}, rgb(255, 200, 60), rgb(255, 255, 255), {{"value", 3}}},
    {"Digit2", "digit", {3, 3.6f}, rgb(255, 140, 60), rgb(255, 255, 255), {{"value", 2}}},
    {"Digit1", "digit", {3, 3.6f}, rgb(255, 90, 90), rgb(255, 255, 255), {{"value", 1}}},
    {"LaunchRamp", "ramp", {7, 9}, rgb(170, 180, 200), rgb(255, 170, 40), {}},
    {"LaunchPad", "bar", {4.2f, 0.9f}, rgb(110, 115, 135), rgb(255, 255, 255), {}},
    {"Ground", "bar", {60, 3}, rgb(70, 150, 90), rgb(255, 255, 255), {}},
    {"MenuPlanet", "planet", {9, 9}, rgb(60, 140, 235), rgb(80, 200, 90), {{"land", 1}}},
    {"MenuMoon", "planet", {2.4f, 2.4f}, rgb(200, 200, 210), rgb(150, 150, 165), {{"craters", 1}}},
    {"MenuGuide", "guide", {2.6f, 2.6f}, rgb(120, 220, 255), rgb(255, 150, 170), {}},
    {"MenuRock", "rock", {1.2f, 1.2f}, rgb(165, 130, 105), rgb(120, 90, 70), {{"variant", 1}}},
    {"ButtonSound", "button", {1, 1}, rgb(255, 170, 60), rgb(255, 255, 255), {{"icon", 12}}},
    {"ButtonMusic", "button", {1, 1}, rgb(230, 110, 200), rgb(255, 255, 255), {{"icon", 13}}},
    {"ButtonBadges", "badge", {1, 1}, rgb(255, 205, 60), rgb(255, 120, 60), {}},
    {"ButtonMoreGames", "button", {1, 1}, rgb(110, 200, 160), rgb(255, 255, 255), {{"icon", 15}}},
    {"OffMark", "off-mark", {1, 1}, rgb(235, 60, 60), rgb(255, 255, 255), {}},
    {"BadgeSlot", "badge", {1, 1}, rgb(255, 210, 60), rgb(255, 120, 60), {}},
    {"LoadingBackdrop", "panel", {1, 1}, rgb(18, 24, 70), rgb(18, 24, 70), {}},
    {"LoadingFrame", "gauge-frame", {1, 1}, rgb(255, 255, 255), rgb(40, 50, 110), {}},
    {"LoadingFill", "gauge-fill", {1, 1}, rgb(120, 230, 120), rgb(255, 255, 255), {}},
    {"LoadingRocket", "hull", {1.2f, 2}, rgb(245, 245, 250), rgb(255, 90, 70), {{"variant", 1}}},
    {"Sparkle", "star", {0.8f, 0.8f}, rgb(255, 250, 180), rgb(255, 255, 255), {}},
};

}  // namespace

void registerSceneFlowSprites(engine::Engine& engine) {
  // The row "Digit3" ends up as "Sprites/Digit3".
  for (const auto& s : kSprites)
    engine.assets().add(std::string("Sprites/") + s.name, sprite(s.name, s.art, s.size, s.color, s.accent, s.parameters));
}

}  // namespace content
