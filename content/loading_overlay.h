#pragma once
// The "Loading" overlay a scene offers the scene loader: a full-view panel with a growing
// bar, shown in front of everything else in the world while the next scene loads.

namespace engine {
class SceneObject;
}

namespace content::loading {

// The overlay's child layout, read by the scene loader, the ramp and LoadingScript.
inline constexpr int kPanel = 0;            // child of "Loading": inactive until a change starts
inline constexpr int kPanelBackdrop = 0;    // children of the panel:
inline constexpr int kPanelSparkles = 1;    //   the completion effect (LoadingScript's child 1)
inline constexpr int kPanelTitle = 2;
inline constexpr int kPanelBar = 3;         //   the bar's frame, with its completion tween event
inline constexpr int kBarFill = 0;          // child of the frame: the fill that grows

/// Half the view height the overlay is drawn for; it is scaled to the camera it rides on.
inline constexpr float kDesignHalfHeight = 5;

/// Builds "Loading" on `camera` (so it covers whatever the camera shows), for a view
/// `halfHeight` world units high above and below the centre.
engine::SceneObject& build(engine::SceneObject& camera, float halfHeight);

}  // namespace content::loading
