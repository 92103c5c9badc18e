#pragma once
// Where the names stand on the zoomed-out mini-map. Each name goes beside its object's picture,
// on the first side with room, clear of every picture and of the names placed before it; one
// more row in the table of space objects gets a place by the same rule.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace content {

inline constexpr float kMapLabelFontSize = 140;  // a name's letter height, in its own canvas units
inline constexpr float kMapLabelHeight = 64;     // a name's box height on the map, in world units over 2.4

/// A rectangle on the map, in world units.
struct MapBox {
  engine::Vec2 min, max;
  bool overlaps(const MapBox& o) const { return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y; }
};

/// A picture on the map: a disc, in world units.
struct MapDisc {
  engine::Vec2 centre;
  float radius = 0;
  bool overlaps(const MapBox& box) const;
};

/// The pictures of every space object on the map, in table order.
std::vector<MapDisc> mapPictures();
/// The room `text` (UTF-8) takes on the map, world units: wide enough for its letters in the game's font.
engine::Vec2 mapLabelSize(std::string_view text);
/// The box of a name at `offset` from its object's centre.
MapBox mapLabelBox(const MapDisc& picture, engine::Vec2 offset, std::string_view text);
/// For each row of the table, its name's centre on the map relative to its object's, world units.
std::vector<engine::Vec2> mapLabelOffsets(std::span<const std::string> texts);

}  // namespace content
