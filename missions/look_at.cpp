/*
 * Defines the one target reference shared by all LookAt instances.
 */
#include "missions/look_at.h"

engine::Ref<engine::SceneObject> LookAt::targetPoint;
