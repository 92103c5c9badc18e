#pragma once
// What the two landing zones share: recognising the rocket by its outer area, and opening the workshop.

namespace engine {
class Collider;
class Engine;
class SceneObject;
}  // namespace engine
class PlayerController;

namespace landing {

/// The rocket when `other` is a collider on one of its children (its outer area), else null.
PlayerController* rocketOf(const engine::Collider& other);
/// True when the rocket's landing sensor (its child 4) is switched on: normal flight.
bool landingSensorOn(const engine::SceneObject& rocket);
/// Switches the rocket's landing sensor on or off.
void setLandingSensor(const engine::SceneObject& rocket, bool on);
/// Opens the workshop; without it in this build the flight stays and the log says why.
void openWorkshop(engine::Engine& engine);

}  // namespace landing
