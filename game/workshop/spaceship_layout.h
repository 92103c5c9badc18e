#pragma once
// Child layouts of the workshop's objects: the indices the scene data builds and the components read.
// The spaceship prefab's own layout is SpaceshipChild with the flight's.

#include "game/flight/child_layout.h"

// A mount point of the turntable (currentPoint, waitPoint).
namespace MountChild {
inline constexpr int Spaceship = 0;  // the spaceship standing on it
}  // namespace MountChild

// The transaction panel.
namespace TransactionPanelChild {
inline constexpr int Card = 0;
}  // namespace TransactionPanelChild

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
