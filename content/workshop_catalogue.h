#pragma once
// The workshop's catalogue: every part with its price and power, and the level thresholds.
// This is the one place prices and powers are set.

#include <cstdint>
#include <span>

#include "engine/math.h"

namespace engine {
class Engine;
}

namespace content::catalogue {

enum class Kind { Hull, Colour, SideRockets, Tank };

/// One part of the catalogue. Ids start at 1 within a kind.
struct Part {
  Kind kind;
  int32_t id;
  const char* name;
  int32_t price;  // coins
  int32_t power;
  engine::Rgba color;   // the part's main colour (the exhaust colour for a colour)
  engine::Rgba accent;  // its second colour
  int variant;          // the drawing's variant (hulls and tanks)
};

/// One level's threshold: the level is reached once the power is at least base + hits * hitPower.
struct Level {
  int32_t base;
  int32_t hits;
  int32_t hitPower;
};

/// Every part, by kind and then by id.
std::span<const Part> parts();
/// The parts of one kind, by id.
std::span<const Part> partsOf(Kind kind);
/// The level thresholds, in level order.
std::span<const Level> levels();

/// "#RRGGBBAA" of a colour part.
const char* colourText(const Part& colour);

/// Registers the part sprites: "Sprites/Hull<id>", "Rockets/rocket<id>", "Tanks/tank<id>".
void registerPartSprites(engine::Engine& engine);

}  // namespace content::catalogue
