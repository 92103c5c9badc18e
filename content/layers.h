#pragma once
// Collision layers of the flight scene and which of them meet.

namespace engine {
class Engine;
}

namespace content::layers {

inline constexpr int kDefault = 0;       // the rocket's body, rocks, flying rockets
inline constexpr int kPickup = 1;        // coins and fuel
inline constexpr int kSlot = 2;          // hand-placed object slots
inline constexpr int kSlotArea = 3;      // the area riding with the rocket that fills slots
inline constexpr int kGeneratorArea = 4; // the random field's area that pauses it over planets
inline constexpr int kPlanetZone = 5;    // a planet's surroundings
inline constexpr int kArrival = 6;       // arrival triggers of planets and space centres
inline constexpr int kRocketArea = 7;    // the rocket's outer area (attracters, landing)

/// Sets the layer matrix: the slot area meets only slots, the generator's area only planet zones.
void configure(engine::Engine& engine);

}  // namespace content::layers
