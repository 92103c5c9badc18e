#include "content/map_labels.h"

#include <algorithm>
#include <cmath>

#include "content/flight_missions.h"
#include "content/space_objects.h"

namespace content {

namespace {

constexpr float kMapLabelGap = 6;      // between a picture and its name, at the layout's letter height
constexpr float kMapLabelClear = 4;    // kept between two names, and between a name and another picture
constexpr int kMapLabelNudges = 12;    // steps outward, in half a name's height, before a wanted name gives up
constexpr int kMapLabelNearNudges = 2; // ... and any other: one further off reads as another object's name
// The map's view on a landscape screen: as wide as it is on every screen, never less high.
constexpr float kMapLabelViewHalfHeight = kMiniMapCameraSize, kMapLabelViewHalfWidth = kMiniMapCameraSize * 16.0f / 9.0f;
constexpr engine::Vec2 kMapLabelViewCentre{1200, 0};

// The widths of the game's bold sans-serif letters, in letter heights, rounded up.
float mapLabelLetterWidth(char32_t c) {
  if (c == U' ') return 0.36f;
  if ((c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'Ü' || c == U'Ş' || c == U'Ç' || c == U'Ö' ||
      c == U'Ğ' || c == U'İ')
    return 0.8f;
  if (c == U'i' || c == U'ı' || c == U'l' || c == U'\'' || c == U'.') return 0.36f;
  return 0.7f;
}

char32_t mapLabelNextLetter(std::string_view& s) {
  const auto b = static_cast<unsigned char>(s.front());
  const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  char32_t c = n == 1 ? b : b & (0x7F >> n);
  for (int i = 1; i < n && i < static_cast<int>(s.size()); ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  s.remove_prefix(std::min<size_t>(static_cast<size_t>(n), s.size()));
  return c;
}

bool mapLabelInView(const MapBox& b, const MapView& v) {
  return b.min.x >= v.centre.x - v.half.x && b.max.x <= v.centre.x + v.half.x && b.min.y >= v.centre.y - v.half.y &&
         b.max.y <= v.centre.y + v.half.y;
}

MapBox mapLabelGrown(MapBox b, float by) { return {{b.min.x - by, b.min.y - by}, {b.max.x + by, b.max.y + by}}; }

}  // namespace

bool MapDisc::overlaps(const MapBox& box) const {
  const float x = std::clamp(centre.x, box.min.x, box.max.x), y = std::clamp(centre.y, box.min.y, box.max.y);
  return (x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y) < radius * radius;
}

std::vector<MapDisc> mapPictures() {
  std::vector<MapDisc> discs;
  for (const SpaceObjectRow& row : spaceObjects()) {
    const engine::Vec3 at = spaceObjectPosition(row);
    discs.push_back({{at.x, at.y}, row.mapDiameter / 2});
  }
  return discs;
}

MapView landscapeMapView() {
  return {kMapLabelViewCentre, {kMapLabelViewHalfWidth, kMapLabelViewHalfHeight}, 720 / (2 * kMapLabelViewHalfHeight)};
}

float mapLabelEm(const MapView& view) {
  return std::max(kMapLabelEm, kMapLabelMinLetterPixels / std::max(view.pixelsPerUnit, 1e-6f));
}

engine::Vec2 mapLabelSize(std::string_view text, float em) {
  float width = 0;
  while (!text.empty()) width += mapLabelLetterWidth(mapLabelNextLetter(text));
  return {width * em, 1.2f * em};
}

MapBox mapLabelBox(const MapDisc& picture, engine::Vec2 offset, std::string_view text, float em) {
  const engine::Vec2 half = mapLabelSize(text, em) * 0.5f;
  const engine::Vec2 c{picture.centre.x + offset.x, picture.centre.y + offset.y};
  return {{c.x - half.x, c.y - half.y}, {c.x + half.x, c.y + half.y}};
}

std::vector<MapLabelPlace> placeMapLabels(std::span<const std::string> texts, std::span<const size_t> order,
                                          size_t wanted, const MapView& view, std::span<const MapBox> obstacles) {
  const std::vector<MapDisc> pictures = mapPictures();
  const float em = mapLabelEm(view), grow = em / kMapLabelEm;
  const float gap = kMapLabelGap * grow, clearance = kMapLabelClear * grow;
  std::vector<MapBox> placed;
  std::vector<MapLabelPlace> places(pictures.size());
  // Below first, as a name is read under a picture, then above, the sides and the corners.
  constexpr engine::Vec2 kMapLabelSides[] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};
  for (size_t k = 0; k < order.size(); ++k) {
    const size_t i = order[k];
    if (i >= pictures.size()) continue;
    const int nudges = k < wanted ? kMapLabelNudges : kMapLabelNearNudges;
    const std::string_view text = i < texts.size() ? std::string_view(texts[i]) : std::string_view();
    const MapDisc& own = pictures[i];
    const engine::Vec2 half = mapLabelSize(text, em) * 0.5f;
    const auto clear = [&](const MapBox& box) {
      if (!mapLabelInView(box, view) || own.overlaps(mapLabelGrown(box, gap - 1))) return false;
      for (size_t j = 0; j < pictures.size(); ++j)
        if (j != i && pictures[j].overlaps(mapLabelGrown(box, clearance))) return false;
      const auto hits = [&](const MapBox& p) { return p.overlaps(mapLabelGrown(box, clearance)); };
      return std::none_of(placed.begin(), placed.end(), hits) && std::none_of(obstacles.begin(), obstacles.end(), hits);
    };
    MapLabelPlace& place = places[i];
    place.em = em;
    place.offset = {0, -(own.radius + gap + half.y)};
    for (int nudge = 0; nudge <= nudges && !place.shown; ++nudge) {
      const float out = static_cast<float>(nudge) * half.y;
      for (const engine::Vec2 side : kMapLabelSides) {
        // Straight out on a side; on a corner, the box's corner a gap from the picture's edge.
        const float edge = side.x != 0 && side.y != 0 ? own.radius * 0.7071f : own.radius;
        const engine::Vec2 offset{side.x * (edge + gap + half.x + out), side.y * (edge + gap + half.y + out)};
        if (clear(mapLabelBox(own, offset, text, em))) {
          place.offset = offset;
          place.shown = true;
          break;
        }
      }
    }
    if (place.shown) placed.push_back(mapLabelBox(own, place.offset, text, em));
  }
  return places;
}

std::vector<engine::Vec2> mapLabelOffsets(std::span<const std::string> texts) {
  std::vector<size_t> order(mapPictures().size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::vector<engine::Vec2> offsets;
  for (const MapLabelPlace& p : placeMapLabels(texts, order, order.size(), landscapeMapView(), {})) offsets.push_back(p.offset);
  return offsets;
}

}  // namespace content
