#pragma once
// The child layouts of the flight's prefabs: the index of each child its readers reach by
// position. The builders in content/ place children with these names (content::child(parent,
// Index, ...) checks the index), and every component that reads a child uses them too, so a
// layout changes in one place. Convention: namespace <Prefab>Child, one constant per child.

/// Children of the flight scene's world root (the object carrying `SceneObjects`).
namespace WorldChild {
inline constexpr int CameraRig = 0;  // its child CameraRigChild::MainCamera is the flight camera
inline constexpr int Rocket = 1;
inline constexpr int MainCanvas = 2;
inline constexpr int SolarSystem = 3;
inline constexpr int MissionCompletedCanvas = 4;
}  // namespace WorldChild

namespace CameraRigChild {
inline constexpr int MainCamera = 0;
}  // namespace CameraRigChild

/// Children of the solar-system root (the object carrying `SpaceObjects`) that its registry names.
/// Everything else about them, and any space object added after these, is a row of the table in
/// content/space_objects.cpp, which keeps this order.
namespace SolarSystemChild {
inline constexpr int SpaceCenter1 = 0;
inline constexpr int SpaceCenter2 = 1;
inline constexpr int Sun = 2;
inline constexpr int Mercury = 3;
inline constexpr int Venus = 4;
inline constexpr int Earth = 5;
inline constexpr int Mars = 6;
inline constexpr int Jupiter = 7;
inline constexpr int Saturn = 8;
inline constexpr int Uranus = 9;
inline constexpr int Neptune = 10;
inline constexpr int Count = 11;  // the named ones; the table may hold more
}  // namespace SolarSystemChild

/// Children of each body of the solar system (space centres, the Sun and the planets).
namespace BodyChild {
inline constexpr int Label = 0;
inline constexpr int Surface = 1;
inline constexpr int ArrivalTrigger = 2;
inline constexpr int PlanetZone = 3;
inline constexpr int Extra = 4;  // planet 4: shown inside its zone; a space centre: its landing zone (SpaceCenter)
}  // namespace BodyChild

/// Children of the flight camera.
namespace MainCameraChild {
inline constexpr int WayBackLeft = 0;   // shown with WayBackRight while the spaceship is too weak
inline constexpr int WayBackRight = 1;
}  // namespace MainCameraChild

/// Children of the mission-complete canvas.
namespace MissionCompletedCanvasChild {
inline constexpr int Burst = 0;
inline constexpr int Panel = 1;  // left out when a finished mission's object is visited again
}  // namespace MissionCompletedCanvasChild

/// Children of Earth's arrival trigger, which carries `EarthLandingManager`.
namespace EarthLandingChild {
inline constexpr int LandingPoint = 0;
}  // namespace EarthLandingChild

/// Children of the target pointer (`LookAt`).
namespace PointerChild {
inline constexpr int Arrow = 0;  // coloured, shown and hidden
}  // namespace PointerChild

/// Children of the guide character.
namespace OrboChild {
inline constexpr int Body = 0;  // its animation controller plays the gestures
}  // namespace OrboChild

/// Children of the rocket; the carried spaceship is built in after them.
namespace RocketChild {
inline constexpr int LeftThruster = 0;
inline constexpr int RightThruster = 1;
inline constexpr int RandomField = 2;
inline constexpr int Tail = 3;
inline constexpr int OuterArea = 4;
inline constexpr int SlotArea = 5;  // carries the ObstacleActivater
inline constexpr int Spaceship = 6;
}  // namespace RocketChild

/// Children of every spaceship prefab (each hull), which the launch and the flight rely on.
namespace SpaceshipChild {
inline constexpr int Exhaust = 0;
inline constexpr int SideRockets = 1;
inline constexpr int Tank = 2;
inline constexpr int LaunchEffect = 3;
inline constexpr int Anchors = 4;
}  // namespace SpaceshipChild

/// Children of a spaceship's exhaust holder; each jet's own child 0 is its sparks.
namespace ExhaustChild {
inline constexpr int Left = 0;
inline constexpr int Right = 1;
inline constexpr int Sparks = 0;  // child of each jet
}  // namespace ExhaustChild

/// Children of a spaceship's side-rocket holder; each side rocket's child 0 is its flame.
namespace SideRocketsChild {
inline constexpr int Left = 0;
inline constexpr int Right = 1;
inline constexpr int Flame = 0;  // child of each side rocket
}  // namespace SideRocketsChild

/// Children of a spaceship's anchor holder: where the steering thrusters sit.
namespace AnchorsChild {
inline constexpr int Left = 0;
inline constexpr int Right = 1;
}  // namespace AnchorsChild

/// Children of the HUD's turbo button.
namespace TurboButtonChild {
inline constexpr int State = 0;  // its image tints the button while the turbo recharges
inline constexpr int Gauge = 1;
}  // namespace TurboButtonChild

/// Children of an object carrying `Blink`.
namespace BlinkChild {
inline constexpr int Flash = 0;
}  // namespace BlinkChild

/// Children of the HUD canvas named "AquaCanvas" that `SetUIForScreen` reads.
namespace AquaCanvasChild {
inline constexpr int Anchored = 0;  // placed in the corner instead of the canvas itself
}  // namespace AquaCanvasChild

/// Children of the HUD panel named "CoinPanel" that `SetUIForScreen` reads.
namespace CoinPanelChild {
inline constexpr int Detached = 1;  // handed to the panel's parent once placed
}  // namespace CoinPanelChild
