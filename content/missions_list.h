#pragma once
// The campaign: one row per mission, in the order they are flown. A mission added here (and a
// badge picture "Badge<i>" in sprites.cpp) reaches new games and, appended after the saved
// ones, games saved before it.

#include <cstdint>
#include <iterator>

#include "engine/translation.h"

namespace engine {
class Engine;
}

namespace content {

struct MissionRow {
  const char* description;  // the mission's text, saved with it
  const char* target;       // the space object it leads to, by its name in space_objects.cpp
  int32_t bonus;
  engine::Message badge;    // the line on the badge it earns
};

// Near to far: the base next to Earth first, then one planet at a time. Only ever add at the end:
// saved games keep their missions by place.
inline constexpr MissionRow kMissions[] = {
    {"Kivanta Üssü'ne uç", "SpaceCenter1", 10, N_("Kivanta Üssü'ne ulaştın!")},
    {"Venüs'e uç", "Venus", 15, N_("Venüs kaşifi!")},
    {"Mars'a uç", "Mars", 15, N_("Mars kaşifi!")},
    {"Merkür'e uç", "Mercury", 20, N_("Merkür kaşifi!")},
    {"Jüpiter'e uç", "Jupiter", 25, N_("Jüpiter kaşifi!")},
    {"Kivanta Üssü 2'ye uç", "SpaceCenter2", 25, N_("İkinci üsse ulaştın!")},
    {"Satürn'e uç", "Saturn", 30, N_("Satürn kaşifi!")},
    {"Uranüs'e uç", "Uranus", 35, N_("Uranüs kaşifi!")},
    {"Neptün'e uç", "Neptune", 40, N_("Neptün kaşifi!")},
};

/// Badges there are to earn, one per mission: pictures "Sprites/Badge0" onwards.
inline constexpr int kBadgeCount = static_cast<int>(std::size(kMissions));

/// Registers the mission list a fresh progress record starts from (the "MissionDatabase" asset).
void registerMissions(engine::Engine& engine);

}  // namespace content
