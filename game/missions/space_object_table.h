#pragma once
// What the flight knows of each space object beyond its place: the content's table of space
// objects hands these rows to the game, which looks a row up by child index or by planet id
// instead of spelling planet numbers and sound ids itself.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/engine.h"

/// What a planet zone brings to life while the rocket is inside it.
enum class ZoneLife {
  None,            // nothing beyond the surface group (the Sun, the space centres)
  Slots,           // each child of the surface group is a slot that starts and stops
  Home,            // the base planet: the zone makes it the checkpoint; its animated groups start and stop
  Sight,           // child BodyChild::Extra shows while inside; the surface group stays shown after
  AnimatedGroups,  // animated groups (left turning on the way out) and further slots
};

/// One space object as the game reads it.
struct SpaceObjectInfo {
  std::string name;           // its object's name under the solar-system root
  int32_t child = -1;         // its child index there
  int32_t planetID = 0;       // its planet zone's `planetID`; 0 none
  ZoneLife zone = ZoneLife::None;
  int32_t zoneSound = -1;     // flight narration when the rocket enters the zone; -1 none
  int32_t revealSound = -1;   // flight narration when the mini-map reveals it; -1 none
};

/// The rows, set once by the content; an engine without them has no planet-specific behaviour.
class SpaceObjectTable : public engine::Service {
 public:
  explicit SpaceObjectTable(engine::Engine& engine) : Service(engine) {}

  /// Replaces the rows; children and planet ids must be unique (planet id 0 excepted).
  void set(std::vector<SpaceObjectInfo> rows);
  std::span<const SpaceObjectInfo> rows() const { return rows_; }
  /// The row of the solar system's child `child`, or null.
  const SpaceObjectInfo* byChild(int32_t child) const;
  /// The row whose zone has `planetID`, or null (always null for 0).
  const SpaceObjectInfo* byPlanetID(int32_t planetID) const;

  /// The table of `engine`'s run, or null when no content gave one.
  static const SpaceObjectTable* of(const engine::Engine& engine) { return engine.findService<SpaceObjectTable>(); }

 private:
  std::vector<SpaceObjectInfo> rows_;
};
