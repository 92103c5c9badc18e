#pragma once
// The loading panel's fill bar: grows over two seconds, then plays its completion effects.

#include <optional>

#include "engine/component.h"
#include "engine/fresh.h"
#include "engine/object.h"
#include "engine/scene_object.h"

class LoadingScript : public engine::ComponentOf<LoadingScript> {
 public:
  /// The bar's fill: a sprite whose drawing width is the fill. Its parent carries the tween
  /// event played when the fill completes; this object's child LoadingPanelChild::CompletionEffect
  /// carries the particle effect started then.
  engine::Ref<engine::SceneObject> fillObject;

  static constexpr float kFullWidth = 9.03f;  // world units
  static constexpr float kFillSeconds = 2.0f;

  /// Starts the fill from 0 to its full width.
  void onFirstActive() override;
  /// Per-update callback of the fill: the bar's width in world units (its left end stays put).
  void setLoading(float val);
  /// Completion callback of the fill: the parent's tween event and the particle effect.
  void finishLoading();

  void listFields(engine::Fields& fields) override;

 private:
  engine::Fresh<std::optional<float>> leftEdge_;  // local x of the fill's left end, taken at the first update
};
