/*
 * Reads both pointers from the flight registries on each call, keeping no copy.
 */
#include "world/registered_rocket.h"

#include "flight/registries.h"

engine::SceneObject* registeredRocket() { return SceneObjects::Player().get(); }

ObstacleActivater* registeredObstacleActivater() { return Managers::ObstacleActivater().get(); }
