#include "content/sprites.h"

#include "content/kit.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace content {

namespace {

// One row of the table below. Rows are filled by position, so the order of these fields is part of
// the table's format: swapping color and accent here would still compile and would silently swap
// the two colours of every row. The map member also means the table is built at run time during
// static initialisation, so registerSprites() must not be called from another file's static
// initialiser, where the rows may not exist yet.
struct SpriteSpec {
  // Becomes the registry key after the prefix, so "Sun" is stored as "Sprites/Sun". Names must be
  // unique in the table: Assets::add replaces an existing entry, so of two rows with one name the
  // later would win without a warning.
  const char* name;
  // Picks the drawing, and many rows may share one: "Coin" and "CoinIcon" both use "coin" with the
  // same colours and differ only in size, 1.6 units against 1.
  const char* art;
  // Width and height in world units, at 100 pixels per unit: "Star" at 0.5 by 0.5 is naturally 50
  // by 50 pixels, and "Fuel" at 1.8 by 2.2 is 180 by 220.
  engine::Vec2 size;
  // Rgba itself holds components from 0 to 1, as the "AppIcon" row writes them directly, while
  // rgb() takes them from 0 to 255 with an optional fourth value for alpha. Mixing the scales in a
  // new row gives a wrong colour, not a compile error.
  engine::Rgba color;
  // Second colour of the drawing. Each row states it, even where it equals the main one, as in
  // "LoadingBackdrop", because the parameters come after it by position.
  engine::Rgba accent;
  // Extra values for the drawing, by key; {} leaves the map empty. They tell apart rows that share
  // a drawing: "Rock0" to "Rock3" differ in "variant" as well as in size and colours. "Avatar0",
  // "Avatar10" and "Avatar11" all pass "kind" 0, so only their colours set them apart.
  std::map<std::string, float> parameters;
};

// Bright, soft colours: every object a small child must tell apart has its own.
const SpriteSpec kSprites[] = {
    {"Sun", "sun", {60, 60}, rgb(255, 200, 40), rgb(255, 120, 30), {}},
    {"Mercury", "planet", {10, 10}, rgb(170, 160, 150), rgb(120, 110, 105), {{"craters", 1}}},
    {"Venus", "planet", {16, 16}, rgb(240, 190, 110), rgb(210, 150, 80), {{"bands", 2}}},
    {"Earth", "planet", {18, 18}, rgb(60, 140, 235), rgb(80, 200, 90), {{"land", 1}}},
    {"Mars", "planet", {14, 14}, rgb(225, 95, 60), rgb(170, 60, 40), {{"craters", 1}}},
    {"Jupiter", "planet", {34, 34}, rgb(220, 170, 120), rgb(180, 110, 70), {{"bands", 5}}},
    {"Saturn", "planet", {28, 28}, rgb(235, 210, 140), rgb(200, 170, 100), {{"bands", 3}, {"rings", 1}}},
    {"Uranus", "planet", {22, 22}, rgb(140, 225, 230), rgb(100, 190, 200), {{"bands", 1}}},
    {"Neptune", "planet", {22, 22}, rgb(70, 100, 230), rgb(50, 70, 180), {{"bands", 2}}},
    {"SpaceCenter", "space-centre", {12, 12}, rgb(200, 205, 220), rgb(255, 120, 60), {}},
    {"Star", "star", {0.5f, 0.5f}, rgb(255, 255, 230), rgb(255, 255, 255), {}},
    {"Coin", "coin", {1.6f, 1.6f}, rgb(255, 210, 40), rgb(255, 160, 20), {}},
    {"Fuel", "fuel", {1.8f, 2.2f}, rgb(80, 220, 120), rgb(255, 255, 255), {}},
    {"Rock0", "rock", {3, 3}, rgb(150, 120, 100), rgb(110, 85, 70), {{"variant", 0}}},
    {"Rock1", "rock", {4, 4}, rgb(140, 130, 120), rgb(100, 90, 85), {{"variant", 1}}},
    {"Rock2", "rock", {2.5f, 2.5f}, rgb(165, 110, 90), rgb(120, 75, 60), {{"variant", 2}}},
    {"Rock3", "rock", {5, 5}, rgb(130, 115, 135), rgb(95, 80, 100), {{"variant", 3}}},
    {"FlyingRocket", "flying-rocket", {3, 1.4f}, rgb(240, 80, 90), rgb(255, 220, 80), {}},
    {"Attracter", "planet", {6, 6}, rgb(190, 90, 230), rgb(250, 150, 255), {{"bands", 1}}},
    {"Exhaust", "exhaust", {0.6f, 0.6f}, rgb(255, 97, 26), rgb(255, 220, 80), {}},
    {"SideRocket", "side-rocket", {0.8f, 1.8f}, rgb(230, 230, 240), rgb(255, 90, 70), {}},
    {"Tank", "tank", {1.2f, 1.6f}, rgb(90, 160, 240), rgb(255, 255, 255), {{"variant", 1}}},
    {"ThrusterPuff", "exhaust", {0.3f, 0.3f}, rgb(200, 230, 255), rgb(255, 255, 255), {}},
    {"Panel", "panel", {1, 1}, rgb(30, 40, 90, 220), rgb(120, 160, 255), {}},
    {"Bar", "bar", {1, 1}, rgb(40, 50, 100), rgb(255, 255, 255), {}},  // opaque: nothing shows through the HUD
    {"GaugeFrame", "gauge-frame", {1, 1}, rgb(30, 40, 90, 230), rgb(255, 255, 255), {}},
    {"GaugeFill", "gauge-fill", {1, 1}, rgb(255, 255, 255), rgb(255, 255, 255), {}},
    {"ButtonLeft", "button", {1, 1}, rgb(80, 170, 255), rgb(255, 255, 255), {{"icon", 1}}},
    {"ButtonRight", "button", {1, 1}, rgb(80, 170, 255), rgb(255, 255, 255), {{"icon", 2}}},
    {"ButtonTurbo", "button", {1, 1}, rgb(255, 170, 40), rgb(255, 255, 255), {{"icon", 3}}},
    {"ButtonPause", "button", {1, 1}, rgb(120, 200, 120), rgb(255, 255, 255), {{"icon", 4}}},
    {"ButtonMap", "button", {1, 1}, rgb(170, 120, 230), rgb(255, 255, 255), {{"icon", 5}}},
    {"ButtonZoomIn", "button", {1, 1}, rgb(100, 200, 220), rgb(255, 255, 255), {{"icon", 6}}},
    {"ButtonZoomOut", "button", {1, 1}, rgb(100, 200, 220), rgb(255, 255, 255), {{"icon", 7}}},
    {"ButtonClose", "button", {1, 1}, rgb(240, 100, 100), rgb(255, 255, 255), {{"icon", 8}}},
    {"ButtonPlay", "button", {1, 1}, rgb(100, 210, 100), rgb(255, 255, 255), {{"icon", 9}}},
    {"ButtonRestart", "button", {1, 1}, rgb(255, 190, 60), rgb(255, 255, 255), {{"icon", 10}}},
    {"ButtonHome", "button", {1, 1}, rgb(120, 170, 255), rgb(255, 255, 255), {{"icon", 11}}},
    {"Arrow", "arrow", {2, 2}, rgb(255, 255, 255), rgb(80, 230, 120), {}},
    {"CoinIcon", "coin", {1, 1}, rgb(255, 210, 40), rgb(255, 160, 20), {}},
    {"RocketIcon", "flying-rocket", {1, 1}, rgb(255, 255, 255), rgb(255, 120, 60), {}},
    {"Guide", "guide", {1, 1}, rgb(120, 220, 255), rgb(255, 255, 255), {}},
    {"Badge", "badge", {1, 1}, rgb(255, 210, 60), rgb(255, 120, 60), {}},
    {"AppIcon", "hull", {1, 1}, {0.95f, 0.95f, 1, 1}, {1, 0.35f, 0.35f, 1}, {{"variant", 1}}},
    {"ZoomEffect", "star", {4, 4}, rgb(255, 240, 150, 160), rgb(255, 255, 255), {}},

    // ---- the splash, the menu, the loading overlay and the ramp ----
    // The game's logo: a smiling rocket circling a little planet.
    {"Logo", "logo", {5, 5}, rgb(255, 120, 80), rgb(90, 200, 255), {}},
    // Countdown digits: big, round and friendly, each in its own colour.
    {"Digit3", "digit", {3, 3.6f}, rgb(255, 200, 60), rgb(255, 255, 255), {{"value", 3}}},
    {"Digit2", "digit", {3, 3.6f}, rgb(255, 140, 60), rgb(255, 255, 255), {{"value", 2}}},
    {"Digit1", "digit", {3, 3.6f}, rgb(255, 90, 90), rgb(255, 255, 255), {{"value", 1}}},
    {"LaunchRamp", "ramp", {7, 9}, rgb(170, 180, 200), rgb(255, 170, 40), {}},
    {"Ground", "bar", {60, 3}, rgb(70, 150, 90), rgb(255, 255, 255), {}},
    {"MenuPlanet", "planet", {9, 9}, rgb(60, 140, 235), rgb(80, 200, 90), {{"land", 1}}},
    {"MenuMoon", "planet", {2.4f, 2.4f}, rgb(200, 200, 210), rgb(150, 150, 165), {{"craters", 1}}},
    {"MenuGuide", "guide", {2.6f, 2.6f}, rgb(120, 220, 255), rgb(255, 150, 170), {}},
    {"MenuRock", "rock", {1.2f, 1.2f}, rgb(165, 130, 105), rgb(120, 90, 70), {{"variant", 1}}},
    {"ButtonSound", "button", {1, 1}, rgb(255, 170, 60), rgb(255, 255, 255), {{"icon", 12}}},
    {"ButtonMusic", "button", {1, 1}, rgb(230, 110, 200), rgb(255, 255, 255), {{"icon", 13}}},
    {"ButtonBadges", "badge", {1, 1}, rgb(255, 205, 60), rgb(255, 120, 60), {}},
    {"ButtonMoreGames", "button", {1, 1}, rgb(110, 200, 160), rgb(255, 255, 255), {{"icon", 14}}},
    {"OffMark", "off-mark", {1, 1}, rgb(235, 60, 60), rgb(255, 255, 255), {}},
    // The grown-ups' settings: a quiet cog in a corner, held to open, and the card's pictures.
    {"ButtonSettings", "button", {1, 1}, rgb(120, 130, 160, 200), rgb(200, 205, 225, 200), {{"icon", 15}}},
    {"HoldRing", "glow-ring", {1, 1}, rgb(255, 220, 90), rgb(255, 255, 255), {}},
    {"ButtonCaptions", "button", {1, 1}, rgb(90, 150, 240), rgb(255, 255, 255), {{"icon", 16}}},
    {"FlagTurkish", "flag", {1, 1}, rgb(255, 255, 255), rgb(255, 255, 255), {{"country", 1}}},
    {"FlagEnglish", "flag", {1, 1}, rgb(255, 255, 255), rgb(255, 255, 255), {{"country", 2}}},
    {"ChosenRing", "glow-ring", {1, 1}, rgb(255, 215, 70), rgb(255, 255, 255), {}},
    {"ChosenTick", "button", {1, 1}, rgb(70, 190, 90), rgb(255, 255, 255), {{"icon", 17}}},
    {"BadgeSlot", "badge", {1, 1}, rgb(255, 210, 60), rgb(255, 120, 60), {}},
    {"LoadingBackdrop", "panel", {1, 1}, rgb(18, 24, 70), rgb(18, 24, 70), {}},
    {"LoadingFrame", "gauge-frame", {1, 1}, rgb(255, 255, 255), rgb(40, 50, 110), {}},
    {"LoadingFill", "gauge-fill", {1, 1}, rgb(120, 230, 120), rgb(255, 255, 255), {}},
    {"LoadingRocket", "hull", {1.2f, 2}, rgb(245, 245, 250), rgb(255, 90, 70), {{"variant", 1}}},
    {"Sparkle", "star", {0.8f, 0.8f}, rgb(255, 250, 180), rgb(255, 255, 255), {}},
    // Missions: the celebration, the map's highlight, the guide, the warning and the badges.
    {"Burst", "burst", {1, 1}, rgb(255, 220, 90), rgb(255, 140, 60), {{"rays", 14}}},
    {"Highlight", "highlight", {40, 40}, rgb(255, 240, 120), rgb(255, 255, 255), {}},
    {"LandingPulse", "highlight", {26, 26}, rgb(120, 255, 170), rgb(255, 255, 255), {}},
    {"GuideCharacter", "guide", {7, 7}, rgb(120, 220, 255), rgb(255, 130, 170), {}},
    {"WayBack", "button", {3.2f, 3.2f}, rgb(255, 170, 60), rgb(255, 255, 255), {{"icon", 11}}},
    {"Spanner", "spanner", {1, 1}, rgb(190, 200, 215), rgb(255, 170, 60), {}},
    {"WeakRocket", "hull", {1, 1}, rgb(170, 175, 190), rgb(150, 120, 120), {{"variant", 1}}},
    {"Badge0", "badge", {1, 1}, rgb(255, 210, 60), rgb(255, 120, 60), {}},
    {"Badge1", "badge", {1, 1}, rgb(240, 190, 110), rgb(255, 255, 255), {}},
    {"Badge2", "badge", {1, 1}, rgb(225, 95, 60), rgb(255, 230, 120), {}},
    {"Badge3", "badge", {1, 1}, rgb(170, 160, 150), rgb(255, 210, 60), {}},
    {"Badge4", "badge", {1, 1}, rgb(220, 170, 120), rgb(255, 255, 255), {}},
    {"Badge5", "badge", {1, 1}, rgb(120, 200, 255), rgb(255, 120, 60), {}},
    {"Badge6", "badge", {1, 1}, rgb(235, 210, 140), rgb(120, 90, 200), {}},
    {"Badge7", "badge", {1, 1}, rgb(140, 225, 230), rgb(255, 255, 255), {}},
    {"Badge8", "badge", {1, 1}, rgb(70, 100, 230), rgb(255, 210, 60), {}},
    // The workshop.
    {"Padlock", "padlock", {1, 1}, rgb(255, 190, 50), rgb(120, 70, 20), {}},
    {"Turntable", "turntable", {13, 13}, rgb(110, 120, 190), rgb(120, 230, 255), {}},
    {"PartHighlight", "glow-ring", {1, 1}, rgb(255, 240, 120), rgb(255, 255, 255), {}},
    {"ItemCard", "panel", {1, 1}, rgb(70, 90, 170, 235), rgb(160, 190, 255), {}},
    {"CatalogueBack", "panel", {1, 1}, rgb(30, 40, 100, 210), rgb(120, 160, 255), {}},
    {"PriceTag", "panel", {1, 1}, rgb(25, 30, 70, 220), rgb(255, 210, 60), {}},
    {"KindButton", "button", {1, 1}, rgb(90, 140, 240), rgb(255, 255, 255), {}},
    {"BuyButton", "button", {1, 1}, rgb(90, 210, 100), rgb(255, 255, 255), {}},
    {"PlayButton", "button", {1, 1}, rgb(255, 150, 40), rgb(255, 255, 255), {}},
    {"PlayRocket", "flying-rocket", {1, 1}, rgb(255, 255, 255), rgb(230, 60, 60), {}},
    {"LevelStar", "star", {1, 1}, rgb(255, 215, 60), rgb(255, 255, 255), {}},
    {"Dim", "bar", {1, 1}, rgb(10, 10, 40, 150), rgb(10, 10, 40, 150), {}},
    // The children's pictures (content/profiles_scene.h counts them): each its own face and tile.
    {"Avatar0", "avatar", {1, 1}, rgb(120, 220, 255), rgb(60, 90, 200), {{"kind", 0}}},
    {"Avatar1", "avatar", {1, 1}, rgb(255, 170, 70), rgb(120, 60, 170), {{"kind", 1}}},
    {"Avatar2", "avatar", {1, 1}, rgb(190, 130, 80), rgb(90, 190, 120), {{"kind", 2}}},
    {"Avatar3", "avatar", {1, 1}, rgb(245, 245, 250), rgb(240, 120, 160), {{"kind", 3}}},
    {"Avatar4", "avatar", {1, 1}, rgb(175, 175, 195), rgb(255, 200, 60), {{"kind", 4}}},
    {"Avatar5", "avatar", {1, 1}, rgb(110, 210, 90), rgb(60, 150, 230), {{"kind", 5}}},
    {"Avatar6", "avatar", {1, 1}, rgb(255, 225, 70), rgb(240, 110, 80), {{"kind", 6}}},
    {"Avatar7", "avatar", {1, 1}, rgb(235, 200, 130), rgb(70, 60, 160), {{"kind", 7}}},
    {"Avatar8", "avatar", {1, 1}, rgb(70, 140, 235), rgb(250, 170, 60), {{"kind", 8}}},
    {"Avatar9", "avatar", {1, 1}, rgb(215, 215, 225), rgb(40, 50, 120), {{"kind", 9}}},
    {"Avatar10", "avatar", {1, 1}, rgb(255, 150, 200), rgb(110, 200, 230), {{"kind", 0}}},
    {"Avatar11", "avatar", {1, 1}, rgb(150, 240, 140), rgb(200, 90, 200), {{"kind", 0}}},
};

}  // namespace

// Calling this again is allowed: each path is overwritten with a newly made sprite, but objects
// that already hold the earlier shared pointer keep the earlier sprite. The workshop's hulls,
// flames, side rockets and tanks are not in this table; content::catalogue::registerPartSprites()
// adds those.
void registerSprites(engine::Engine& engine) {
  // The std::string around the prefix is needed, since two C strings cannot be joined with +. The
  // registry keys entries by type as well as path, and add() takes the type from the pointer that
  // sprite() returns, so it has to match the engine::Sprite that spriteNamed() asks for.
  for (const auto& s : kSprites)
    engine.assets().add(std::string("Sprites/") + s.name, sprite(s.name, s.art, s.size, s.color, s.accent, s.parameters));
}

// Reaches only paths under "Sprites/". After registerPartSprites() the name "Hull1" is found, but
// a side rocket stored at "Rockets/rocket1" is not, and has to be fetched from the assets by its
// full path. A found sprite is the registry's own shared object, not a copy, so changing it
// through this pointer changes it for every other holder.
std::shared_ptr<engine::Sprite> spriteNamed(engine::Engine& engine, const std::string& name) {
  // get() gives null both for an unknown path and for a path that holds an asset of another type,
  // so either case falls through to the placeholder.
  if (auto s = engine.assets().get<engine::Sprite>("Sprites/" + name)) return s;
  // Logged on every failed call, since the miss is not remembered.
  engine::log::warning("content: no sprite named \"" + name + "\"");
  // The placeholder carries the requested name but is not added to the registry. Each miss
  // therefore makes a new one, and once the real sprite is registered the next call finds it;
  // whoever was given the placeholder earlier still holds that and must ask again.
  return sprite(name, "panel", {1, 1}, rgb(200, 200, 200));
}

}  // namespace content
