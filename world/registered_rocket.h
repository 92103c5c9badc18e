#pragma once
// The rocket of the running flight, as the flight scene's registry publishes it.

#include "platform/scene_object.h"

class ObstacleActivater;

/// The rocket, or null when no flight has registered one or it is gone.
engine::SceneObject* registeredRocket();
/// The flight's slot filler, or null when none is registered.
ObstacleActivater* registeredObstacleActivater();
