#pragma once
// The table of space objects: every fact about the Sun, the planets and the two space centres,
// one row each, in the order of the solar system's children. The flight scene is built from
// it, the missions name their targets by it, and the game reads its part of each row through
// the SpaceObjectTable it is handed (game/missions/space_object_table.h).

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/math.h"
#include "engine/translation.h"
#include "game/missions/space_object_table.h"

namespace engine {
class Engine;
}

namespace content {

enum class SpaceObjectKind { SpaceCentre, Star, Planet };

struct SpaceObjectRow {
  const char* name = "";        // object name under the solar system
  int child = -1;               // its child index there: its place in the table
  SpaceObjectKind kind = SpaceObjectKind::Planet;
  const char* sprite = "";      // its picture (content/sprites.cpp)
  engine::Message label{""};    // its name, beside it and grown on the mini-map
  int planetID = 0;             // its zone's planetID: 1 to 8 outward from the Sun; 0 none
  ZoneLife zone = ZoneLife::None;  // what its zone brings to life while the rocket is near
  int surfaceSlots = 0;         // the slots round it that fill while the rocket is near
  int32_t arrivalSound = -1;    // "Managers" narration when the rocket arrives ("Sun" and Earth have no checker to play it)
  int32_t revealSound = -1;     // "Managers" narration when the mini-map reveals it; -1 none
  int32_t zoneSound = -1;       // "Managers" narration when the rocket enters its zone; -1 none
  bool revealed = false;        // shown and done from the start (the Sun, the home planet)
  bool home = false;            // the base at the start: its arrival trigger is the landing zone
  // Its region of the solar system: round the Sun, or (a space centre) beside another object.
  float orbit = 0;              // distance from the Sun
  float angle = 0;              // degrees round the Sun
  const char* beside = nullptr; // the object it is placed next to, by name; null: on its orbit
  engine::Vec2 offset{};        // from `beside`
  float mapDiameter = 0;        // world units across on the mini-map
};

/// Every row, in child order.
std::span<const SpaceObjectRow> spaceObjects();
/// The row named `name`; a name not in the table fails loudly in a debug build, else is logged and reads as the Sun.
const SpaceObjectRow& spaceObject(std::string_view name);
/// The position of the row's object in the world.
engine::Vec3 spaceObjectPosition(const SpaceObjectRow& row);
/// The narration id a checkpoint at child `child` plays on arrival; -1 when it has none.
int32_t arrivalNarrationId(int child);

/// Hands the game its part of every row (SpaceObjectTable).
void registerSpaceObjects(engine::Engine& engine);

}  // namespace content
