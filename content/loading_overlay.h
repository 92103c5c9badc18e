#pragma once
// The "Loading" overlay a scene offers the scene loader: a full-view panel with a growing
// bar, shown in front of everything else in the world while the next scene loads.

namespace engine {
class SceneObject;
}

namespace content::loading {

/// Half the view height the overlay is drawn for; it is scaled to the camera it rides on.
inline constexpr float kDesignHalfHeight = 5;

/// Builds "Loading" on `camera` (so it covers whatever the camera shows), for a view
/// `halfHeight` world units high above and below the centre.
engine::SceneObject& build(engine::SceneObject& camera, float halfHeight);

}  // namespace content::loading
