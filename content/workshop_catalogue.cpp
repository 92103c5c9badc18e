#include "content/workshop_catalogue.h"

#include <algorithm>
#include <array>
#include <string>

#include "content/kit.h"
#include "engine/engine.h"

namespace content::catalogue {
namespace {

// A start of power 5 is level 1. Each next level is one or two purchases away, paid for by the
// flight before it (or one or two more): the first side rockets (10 coins, what the short first
// flight brings) reach level 2. Prices rise with power, and the full set tops the last bar.
constexpr Part kParts[] = {
    {Kind::Hull, 1, "Little Star", 0, 4, rgb(245, 245, 250), rgb(255, 90, 70), 1},
    {Kind::Hull, 2, "Sky Dolphin", 40, 8, rgb(120, 200, 255), rgb(255, 220, 60), 2},
    {Kind::Hull, 3, "Green Comet", 90, 13, rgb(120, 225, 130), rgb(255, 140, 40), 3},
    {Kind::Hull, 4, "Sun Chaser", 160, 19, rgb(255, 210, 70), rgb(200, 70, 200), 4},
    {Kind::Hull, 5, "Purple Falcon", 250, 26, rgb(185, 130, 250), rgb(90, 230, 220), 5},
    {Kind::Hull, 6, "Galaxy King", 360, 34, rgb(255, 130, 170), rgb(90, 120, 255), 6},

    {Kind::Colour, 1, "Orange Fire", 0, 1, rgb(255, 97, 26), rgb(255, 220, 80), 0},
    {Kind::Colour, 2, "Blue Fire", 10, 2, rgb(60, 150, 255), rgb(200, 240, 255), 0},
    {Kind::Colour, 3, "Green Fire", 30, 3, rgb(70, 230, 90), rgb(220, 255, 200), 0},
    {Kind::Colour, 4, "Pink Fire", 50, 4, rgb(255, 90, 200), rgb(255, 220, 245), 0},
    {Kind::Colour, 5, "Purple Fire", 70, 6, rgb(170, 90, 255), rgb(235, 215, 255), 0},
    {Kind::Colour, 6, "Rainbow Fire", 100, 8, rgb(255, 240, 60), rgb(255, 255, 255), 0},

    {Kind::SideRockets, 1, "Little Boosters", 10, 5, rgb(230, 230, 240), rgb(255, 90, 70), 0},
    {Kind::SideRockets, 2, "Blue Boosters", 70, 10, rgb(120, 190, 255), rgb(255, 255, 255), 0},
    {Kind::SideRockets, 3, "Gold Boosters", 120, 16, rgb(255, 205, 60), rgb(230, 80, 60), 0},
    {Kind::SideRockets, 4, "Star Boosters", 150, 24, rgb(200, 120, 255), rgb(255, 240, 120), 0},

    {Kind::Tank, 1, "Small Tank", 20, 4, rgb(90, 160, 240), rgb(255, 255, 255), 1},
    {Kind::Tank, 2, "Green Tank", 60, 9, rgb(90, 210, 120), rgb(255, 255, 200), 2},
    {Kind::Tank, 3, "Red Tank", 80, 15, rgb(240, 90, 80), rgb(255, 230, 120), 3},
    {Kind::Tank, 4, "Super Tank", 200, 22, rgb(255, 170, 40), rgb(120, 60, 200), 4},
};

// Nine levels for nine missions (mission i needs level i + 1). From level 6 on each level is
// one part away, since the flights from the second centre are paid for one at a time; 88, the
// full set, fills the last bar.
constexpr Level kLevels[] = {{10, 0, 0}, {18, 0, 0}, {27, 0, 0}, {36, 0, 0}, {46, 0, 0},
                             {52, 0, 0}, {60, 0, 0}, {66, 0, 0}, {88, 0, 0}};

}  // namespace

std::span<const Part> parts() { return kParts; }

std::span<const Part> partsOf(Kind kind) {
  const auto* first = std::find_if(std::begin(kParts), std::end(kParts), [kind](const Part& p) { return p.kind == kind; });
  const auto* last = std::find_if(first, std::end(kParts), [kind](const Part& p) { return p.kind != kind; });
  return {first, last};
}

std::span<const Level> levels() { return kLevels; }

const char* colourText(const Part& colour) {
  // Kept beside the table so a colour's text and its picture never disagree.
  static const auto texts = [] {
    std::array<std::string, std::size(kParts)> out;
    for (size_t i = 0; i < std::size(kParts); ++i) out[i] = kParts[i].color.toHex();
    return out;
  }();
  return texts[static_cast<size_t>(&colour - kParts)].c_str();
}

void registerPartSprites(engine::Engine& engine) {
  auto& assets = engine.assets();
  for (const Part& p : kParts) {
    const std::string id = std::to_string(p.id);
    switch (p.kind) {
      case Kind::Hull:
        assets.add("Sprites/Hull" + id, sprite("Hull" + id, "hull", {2.4f, 4}, p.color, p.accent,
                                               {{"variant", static_cast<float>(p.variant)}}));
        break;
      case Kind::Colour:
        assets.add("Sprites/Flame" + id, sprite("Flame" + id, "exhaust", {0.6f, 0.9f}, p.color, p.accent));
        break;
      case Kind::SideRockets:
        assets.add("Rockets/rocket" + id, sprite("rocket" + id, "side-rocket", {0.8f, 1.8f}, p.color, p.accent));
        break;
      case Kind::Tank:
        assets.add("Tanks/tank" + id, sprite("tank" + id, "tank", {1.2f, 1.6f}, p.color, p.accent,
                                             {{"variant", static_cast<float>(p.variant)}}));
        break;
    }
  }
}

}  // namespace content::catalogue
