#include "content/map_labels.h"

#include <algorithm>
#include <cmath>

#include "content/flight_missions.h"
#include "content/space_objects.h"

namespace content {

namespace {

constexpr float kMapLabelWorldPerCanvasUnit = kMapLabelHeight / 2.4f / 100;  // a name's scale on the map over 100
constexpr float kMapLabelEm = kMapLabelFontSize * kMapLabelWorldPerCanvasUnit;       // a letter's height in world units
constexpr float kMapLabelGap = 6;      // between a picture and its name
constexpr float kMapLabelClear = 4;    // kept between two names, and between a name and another picture
constexpr int kMapLabelNudges = 12;    // steps outward before a name gives up and sits below its picture
// The map's view on every screen: as wide as a landscape screen's, never less high.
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

bool mapLabelInView(const MapBox& b) {
  return b.min.x >= kMapLabelViewCentre.x - kMapLabelViewHalfWidth && b.max.x <= kMapLabelViewCentre.x + kMapLabelViewHalfWidth &&
         b.min.y >= kMapLabelViewCentre.y - kMapLabelViewHalfHeight && b.max.y <= kMapLabelViewCentre.y + kMapLabelViewHalfHeight;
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

engine::Vec2 mapLabelSize(std::string_view text) {
  float width = 0;
  while (!text.empty()) width += mapLabelLetterWidth(mapLabelNextLetter(text));
  return {width * kMapLabelEm, 1.2f * kMapLabelEm};
}

MapBox mapLabelBox(const MapDisc& picture, engine::Vec2 offset, std::string_view text) {
  const engine::Vec2 half = mapLabelSize(text) * 0.5f;
  const engine::Vec2 c{picture.centre.x + offset.x, picture.centre.y + offset.y};
  return {{c.x - half.x, c.y - half.y}, {c.x + half.x, c.y + half.y}};
}

std::vector<engine::Vec2> mapLabelOffsets(std::span<const std::string> texts) {
  const std::vector<MapDisc> pictures = mapPictures();
  std::vector<MapBox> placed;
  std::vector<engine::Vec2> offsets;
  // Below first, as a name is read under a picture, then above, the sides and the corners.
  constexpr engine::Vec2 kMapLabelSides[] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};
  for (size_t i = 0; i < pictures.size(); ++i) {
    const std::string_view text = i < texts.size() ? std::string_view(texts[i]) : std::string_view();
    const MapDisc& own = pictures[i];
    const engine::Vec2 half = mapLabelSize(text) * 0.5f;
    const auto clear = [&](const MapBox& box) {
      if (!mapLabelInView(box) || own.overlaps(mapLabelGrown(box, kMapLabelGap - 1))) return false;
      for (size_t j = 0; j < pictures.size(); ++j)
        if (j != i && pictures[j].overlaps(mapLabelGrown(box, kMapLabelClear))) return false;
      return std::none_of(placed.begin(), placed.end(), [&](const MapBox& p) { return p.overlaps(mapLabelGrown(box, kMapLabelClear)); });
    };
    const engine::Vec2 below{0, -(own.radius + kMapLabelGap + half.y)};
    engine::Vec2 chosen = below;
    bool found = false;
    for (int nudge = 0; nudge <= kMapLabelNudges && !found; ++nudge) {
      const float out = static_cast<float>(nudge) * half.y;
      for (const engine::Vec2 side : kMapLabelSides) {
        // Straight out on a side; on a corner, the box's corner a gap from the picture's edge.
        const float edge = side.x != 0 && side.y != 0 ? own.radius * 0.7071f : own.radius;
        const engine::Vec2 offset{side.x * (edge + kMapLabelGap + half.x + out), side.y * (edge + kMapLabelGap + half.y + out)};
        if (clear(mapLabelBox(own, offset, text))) {
          chosen = offset;
          found = true;
          break;
        }
      }
    }
    placed.push_back(mapLabelBox(own, chosen, text));
    offsets.push_back(chosen);
  }
  return offsets;
}

}  // namespace content
