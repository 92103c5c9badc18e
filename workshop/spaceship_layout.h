#pragma once
// Child layouts of the workshop's objects: the indices the scene data builds and the components read.

// The spaceship prefab "Spaceships/Spaceship<id>".
namespace SpaceshipChild {
inline constexpr int ExhaustHolder = 0;     // its children 0 and 1 are the two exhaust effects
inline constexpr int SideRocketHolder = 1;  // its children 0 and 1 are the two side-rocket sprites
inline constexpr int Tank = 2;              // the fuel-tank sprite
inline constexpr int LaunchEffect = 3;      // lit on the ramp, put out in flight
inline constexpr int Anchors = 4;           // where the flight puts the steering thrusters
}  // namespace SpaceshipChild

// An item button of a catalogue panel.
namespace ItemButtonChild {
inline constexpr int Highlight = 0;  // active only on the button of the part on show
inline constexpr int Picture = 1;    // the part itself
inline constexpr int Price = 2;      // coin and price
inline constexpr int Lock = 3;       // padlock, shown while the part is not owned
}  // namespace ItemButtonChild

// The buy panel.
namespace BuyPanelChild {
inline constexpr int PriceTag = 2;      // its child PriceTagChild::Label is the price label
inline constexpr int InputBlocker = 3;  // shown while the turntable turns
}  // namespace BuyPanelChild

namespace PriceTagChild {
inline constexpr int Coin = 0;
inline constexpr int Label = 1;
}  // namespace PriceTagChild
