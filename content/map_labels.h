#pragma once
// Where the names stand on the zoomed-out mini-map. Each name goes beside its object's picture,
// on the first side with room, clear of every picture, of the map's panels and buttons and of the
// names placed before it; one more row in the table of space objects gets a place by the same rule.
// The names are laid out again for the screen each time the map opens: never smaller on screen
// than a readable letter, and where a small screen has no room for every name, the ones that
// matter most (the newly found object, home, the bases) keep theirs.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace content {

inline constexpr float kMapLabelFontSize = 140;  // a name's letter height, in its own canvas units
inline constexpr float kMapLabelHeight = 64;     // a name's box height on the map, in world units over 2.4
inline constexpr float kMapLabelMinLetterPixels = 17;  // a name's letter size on screen, at the least: capitals of 12 px
// A name's letter height on the map at the layout's size, in world units.
inline constexpr float kMapLabelEm = kMapLabelFontSize * kMapLabelHeight / 2.4f / 100;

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

/// What the map's camera shows: its centre and half size in world units, and screen pixels per world unit.
struct MapView {
  engine::Vec2 centre, half;
  float pixelsPerUnit = 1;
};

/// The map's view on a landscape screen of the layout's size, 1280 x 720.
MapView landscapeMapView();

/// A name's place: whether it is shown, its centre relative to its object's, and its letter height (world units).
struct MapLabelPlace {
  bool shown = false;
  engine::Vec2 offset;
  float em = 0;
};

/// The pictures of every space object on the map, in table order.
std::vector<MapDisc> mapPictures();
/// A name's letter height in world units on `view`: the layout's own, or more where that would be too small to read.
float mapLabelEm(const MapView& view);
/// The room `text` (UTF-8) takes on the map at letter height `em`, world units: wide enough for its letters in the game's font.
engine::Vec2 mapLabelSize(std::string_view text, float em);
/// The box of a name at `offset` from its object's centre.
MapBox mapLabelBox(const MapDisc& picture, engine::Vec2 offset, std::string_view text, float em);
/// A place for the name of each row of the table listed in `order` (most wanted first), on `view`,
/// clear of `obstacles` (the panels and buttons over the map, world units). The first `wanted` of
/// them may stand a little further out; a name with no clear place near its picture is left out
/// (its offset then below the picture). Rows not in `order` are not shown.
std::vector<MapLabelPlace> placeMapLabels(std::span<const std::string> texts, std::span<const size_t> order,
                                          size_t wanted, const MapView& view, std::span<const MapBox> obstacles);
/// For each row of the table, its name's centre on the map relative to its object's, world units,
/// on the landscape view with every name shown.
std::vector<engine::Vec2> mapLabelOffsets(std::span<const std::string> texts);

}  // namespace content
