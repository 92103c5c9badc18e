/*
 * Keeps the facts about the space objects in one constant table and answers questions from it: a
 * row by name, a position in the world, an arrival narration by child index. A row's place in the
 * table is also its child index, which is checked while compiling, so lookups by child can index
 * the table directly. Positions are worked out from the row when asked for and not stored.
 * registerSpaceObjects copies the part the game needs into the engine's SpaceObjectTable, so that
 * table must be registered before anything reads it.
 */
#include "content/space_objects.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "game/audio/sound_ids.h"
#include "game/flight/child_layout.h"

namespace content {

namespace {

namespace S = SolarSystemChild;
namespace say = sound_id::managers;
using K = SpaceObjectKind;

// The centre of the orbits. The Sun's own row has orbit 0, so its computed position is exactly
// this point.
constexpr engine::Vec3 kSun{1200, 0, 0};

// A new planet is one more row at the end (child 11 onwards) with its picture in sprites.cpp
// and its narrations in audio/clips.cmake; a mission to it is one row in missions_list.cpp.
constexpr SpaceObjectRow kRows[] = {
    {.name = "SpaceCenter1", .child = S::SpaceCenter1, .kind = K::SpaceCentre, .sprite = "SpaceCenter",
     .label = N_("Kivanta Üssü"), .beside = "Earth", .offset = {70, 45}, .mapDiameter = 60},  // a short hop from Earth
    {.name = "SpaceCenter2", .child = S::SpaceCenter2, .kind = K::SpaceCentre, .sprite = "SpaceCenter",
     .label = N_("Kivanta Üssü 2"), .beside = "Sun", .offset = {-100, 500}, .mapDiameter = 60},  // far from each outer planet
    {.name = "Sun", .child = S::Sun, .kind = K::Star, .sprite = "Sun", .label = N_("Güneş"),
     .arrivalSound = say::kArriveSun, .revealed = true, .mapDiameter = 140},
    {.name = "Mercury", .child = S::Mercury, .sprite = "Mercury", .label = N_("Merkür"), .planetID = 1,
     .zone = ZoneLife::Slots, .surfaceSlots = 8, .arrivalSound = say::kArriveMercury,
     .revealSound = say::kFoundMercury, .orbit = 110, .angle = 60, .mapDiameter = 55},
    {.name = "Venus", .child = S::Venus, .sprite = "Venus", .label = N_("Venüs"), .planetID = 2,
     .zone = ZoneLife::Slots, .surfaceSlots = 10, .arrivalSound = say::kArriveVenus,
     .revealSound = say::kFoundVenus, .orbit = 190, .angle = 215, .mapDiameter = 75},
    {.name = "Earth", .child = S::Earth, .sprite = "Earth", .label = N_("Dünya"), .planetID = 3,
     .zone = ZoneLife::Home, .surfaceSlots = 12, .arrivalSound = say::kArriveEarth, .revealed = true,
     .home = true, .orbit = 290, .angle = 160, .mapDiameter = 80},
    {.name = "Mars", .child = S::Mars, .sprite = "Mars", .label = N_("Mars"), .planetID = 4, .zone = ZoneLife::Sight,
     .surfaceSlots = 6, .arrivalSound = say::kArriveMars, .revealSound = say::kFoundMars, .orbit = 380,
     .angle = 320, .mapDiameter = 65},
    {.name = "Jupiter", .child = S::Jupiter, .sprite = "Jupiter", .label = N_("Jüpiter"), .planetID = 5,
     .zone = ZoneLife::Slots, .surfaceSlots = 14, .arrivalSound = say::kArriveJupiter,
     .revealSound = say::kFoundJupiter, .orbit = 500, .angle = 20, .mapDiameter = 110},
    {.name = "Saturn", .child = S::Saturn, .sprite = "Saturn", .label = N_("Satürn"), .planetID = 6,
     .zone = ZoneLife::AnimatedGroups, .surfaceSlots = 12, .arrivalSound = say::kArriveSaturn,
     .revealSound = say::kFoundSaturn, .orbit = 620, .angle = 190, .mapDiameter = 100},
    {.name = "Uranus", .child = S::Uranus, .sprite = "Uranus", .label = N_("Uranüs"), .planetID = 7,
     .zone = ZoneLife::Slots, .surfaceSlots = 10, .arrivalSound = say::kArriveUranus,
     .revealSound = say::kFoundUranus, .orbit = 730, .angle = 345, .mapDiameter = 85},
    {.name = "Neptune", .child = S::Neptune, .sprite = "Neptune", .label = N_("Neptün"), .planetID = 8,
     .zone = ZoneLife::AnimatedGroups, .surfaceSlots = 12, .arrivalSound = say::kArriveNeptune,
     .revealSound = say::kFoundNeptune, .zoneSound = say::kNearNeptune, .orbit = 830, .angle = 170,
     .mapDiameter = 85},
};

// The registry names the first children by position (SolarSystemChild): the table keeps that order.
constexpr bool inChildOrder() {
  // Row i must carry child i, and the rows must cover at least the S::Count named children.
  // Further rows are allowed, as long as they continue the numbering.
  for (size_t i = 0; i < std::size(kRows); ++i)
    if (kRows[i].child != static_cast<int>(i)) return false;
  return std::size(kRows) >= static_cast<size_t>(S::Count);
}
// A row moved or left out stops the build here; without this, kRows[child] and kRows[S::Sun] could
// quietly read another object's row.
static_assert(inChildOrder(), "each row's child is its place in the table");

}  // namespace

// The table lives for the whole run, so the span and references to its rows stay valid.
std::span<const SpaceObjectRow> spaceObjects() { return kRows; }

const SpaceObjectRow& spaceObject(std::string_view name) {
  // Compares the text, not the pointers, and is case sensitive: "earth" does not find "Earth".
  const auto it = std::find_if(std::begin(kRows), std::end(kRows), [name](const SpaceObjectRow& r) { return name == r.name; });
  assert(it != std::end(kRows) && "no space object of that name");
  if (it != std::end(kRows)) return *it;
  engine::log::error("space objects: there is none named \"" + std::string(name) + "\"");
  return kRows[S::Sun];
}

engine::Vec3 spaceObjectPosition(const SpaceObjectRow& row) {
  // A row with `beside` starts from the other object's position, found the same way. Earth, at
  // orbit 290 and angle 160, is at about (927.5, 99.2), so SpaceCenter1 with offset (70, 45) is at
  // about (997.5, 144.2). Rows must not lie beside each other in a circle, or this would not end.
  if (row.beside) return spaceObjectPosition(spaceObject(row.beside)) + engine::Vec3{row.offset.x, row.offset.y, 0};
  const float r = row.angle * engine::kDegToRad;
  return {kSun.x + row.orbit * std::cos(r), kSun.y + row.orbit * std::sin(r), 0};
}

int32_t arrivalNarrationId(int child) {
  // An index outside the table gives -1, and so does a row without an arrival sound, such as child
  // 0, SpaceCenter1.
  return child >= 0 && static_cast<size_t>(child) < std::size(kRows) ? kRows[child].arrivalSound : -1;
}

void registerSpaceObjects(engine::Engine& engine) {
  std::vector<SpaceObjectInfo> rows;
  // The rows are handed over in child order. The arrival sound is not among the copied fields; it
  // is read through arrivalNarrationId.
  for (const SpaceObjectRow& r : kRows)
    rows.push_back({.name = r.name,
                    .child = r.child,
                    .planetID = r.planetID,
                    .zone = r.zone,
                    .zoneSound = r.zoneSound,
                    .revealSound = r.revealSound});
  engine.service<SpaceObjectTable>().set(std::move(rows));
}

}  // namespace content
