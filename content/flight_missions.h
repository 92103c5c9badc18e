#pragma once
// The flight scene's mission data: what each space object carries for the missions, the
// target pointer, the celebration, the badge award screen, the warning panel for a spaceship
// too weak, the guide character and the mini-map.

#include "content/missions_list.h"
#include "engine/object.h"
#include "engine/scene_object.h"

class MissionManager;

namespace content {

/// The pointer and its distance label.
struct FlightPointer {
  engine::Ref<engine::SceneObject> pointer;
  engine::Ref<engine::SceneObject> text;
};


/// The mini-map's camera sizes: normal flight, and the whole solar system round x = 1200.
inline constexpr int kFlightCameraSize = 16;
inline constexpr int kMiniMapCameraSize = 700;

/// Children 0 to 4 of the space object `index` (0, 1 the space centres, 2 the Sun, 3 to 10 the planets),
/// whose sprite is `radius` world units round.
void buildSpaceObjectChildren(engine::SceneObject& body, int index, float radius, const FlightPointer& pointer);
/// The camera's children 0 and 1: signs that point the way back while the spaceship is too weak.
void buildWayBackSigns(engine::SceneObject& cameraObject);
/// The pointer at the top level of `root`, riding on a rectangle the camera carries.
FlightPointer buildPointer(engine::SceneObject& root, engine::SceneObject& cameraObject);
/// The mission-complete canvas's burst (child 0), panel (child 1) and "CelebrationClose".
void buildCelebration(engine::SceneObject& completedCanvas, MissionManager& missions);
/// The warning panel, the badge screen, the guide and the highlight, wired into the managers;
/// binds "MiniMapButton" and "MiniMapCloseButton" to the mini-map.
void buildMissionPresentation(engine::SceneObject& managers, engine::SceneObject& cameraObject,
                              engine::SceneObject& canvasObject, engine::SceneObject& completedCanvas,
                              const FlightPointer& pointer);

}  // namespace content
