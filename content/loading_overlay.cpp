/*
 * Builds the loading screen under a scene's camera: a backdrop, a title, a progress bar with its
 * sparkles and a bobbing rocket. The visible parts hang on one panel, which carries the
 * LoadingScript, is scaled to the camera's view and starts switched off. The script is handed the
 * bar's fill and reaches other parts by their place in the panel, so the order of creation
 * matters.
 */
#include "content/loading_overlay.h"

#include "content/kit.h"
#include "content/sprites.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/tween.h"
#include "game/scenes/child_layout.h"
#include "game/scenes/loading_script.h"
#include "game/core/scene_names.h"

namespace content::loading {

namespace {

// In front of every sprite of any scene.
constexpr int kOrder = 1000;
// Shared by the bar and the sparkles, in panel units before scaling, so the burst stays level with
// the bar.
constexpr float kBarY = -1.2f;

}  // namespace

engine::SceneObject& build(engine::SceneObject& camera, float halfHeight) {
  engine::Engine& e = camera.engine();
  auto& overlay = child(camera, scenes::kLoading);
  // Takes the camera's x and y but a world z of 0, so the overlay lies on that plane whatever the
  // camera's own depth.
  overlay.setPosition({camera.position().x, camera.position().y, 0});

  auto& panel = placedAt(LoadingChild::Panel, child(overlay, "LoadingPanel"));
  // A view twice as high as the design's gives a scale of 2, so the layout keeps its share of the
  // screen height.
  const float scale = halfHeight / kDesignHalfHeight;
  panel.setLocalScale({scale, scale, 1});
  auto& script = panel.addComponent<LoadingScript>();

  // Wide enough for any window shape the game is played in.
  auto& backdrop =
      placedAt(LoadingPanelChild::Backdrop, spriteChild(panel, "Backdrop", spriteNamed(e, "LoadingBackdrop"), {}, kOrder));
  backdrop.getComponent<engine::SpriteRenderer>()->setSize({60, 14});

  // Placed at the bar's right end, where a full bar stops, and drawn above the fill. The burst
  // doesn't play when switched on; it has to be started.
  auto& sparkles = placedAt(LoadingPanelChild::CompletionEffect,
                            spriteChild(panel, "Sparkles", spriteNamed(e, "Sparkle"),
                                        {LoadingScript::kFullWidth / 2, kBarY, 0}, kOrder + 3));
  sparkBurst(sparkles, rgb(255, 240, 140), 30, false);

  auto& title = placedAt(LoadingPanelChild::Title, child(panel, "Title", {0, 1.3f, 0}));
  title.addComponent<engine::RectTransform>(engine::Vec2{900, 160});
  auto& text = title.addComponent<engine::Text>(N_("Hazırlanıyor..."));
  text.setFontSize(90);
  text.setAlignment(engine::TextAlignment::MiddleCenter);
  text.setColor(rgb(255, 240, 160));

  auto& frame =
      placedAt(LoadingPanelChild::Bar, spriteChild(panel, "Bar", spriteNamed(e, "LoadingFrame"), {0, kBarY, 0}, kOrder + 1));
  // The frame exceeds the full fill by 0.3 in both directions (0.8 against 0.5 in height), which
  // leaves a rim of 0.15 on each side.
  frame.getComponent<engine::SpriteRenderer>()->setSize({LoadingScript::kFullWidth + 0.3f, 0.8f});
  auto& pop = frame.addComponent<engine::TweenEvent>();
  pop.kind = engine::TweenKind::Scale;
  pop.axes = {.x = 1.08f, .y = 1.25f};
  pop.params.time = 0.25f;
  pop.params.ease = engine::Ease::OutQuad;
  pop.params.loop = engine::TweenLoop::PingPong;
  // An even number of ping-pong passes brings the frame back to its starting scale. The fill is
  // the frame's child, so it swells along with it.
  pop.params.loopCount = 2;
  auto& fill = placedAt(LoadingBarChild::Fill, spriteChild(frame, "Fill", spriteNamed(e, "LoadingFill"),
                                                          {-LoadingScript::kFullWidth / 2, 0, 0}, kOrder + 2));
  // Starts with no width at the bar's left end, so the bar is empty when first shown.
  fill.getComponent<engine::SpriteRenderer>()->setSize({0, 0.5f});
  script.fillObject = &fill;

  // A little rocket bobbing above the bar while the child waits.
  auto& rocket = spriteChild(panel, "Rocket", spriteNamed(e, "LoadingRocket"), {0, 3.2f, 0}, kOrder + 1);
  // The rocket is created after the children that are found by position, so it doesn't shift their
  // indexes.
  rocket.addComponent<engine::AnimationController>(motion("LoadingBob", engine::ProceduralMotion::Bob, 0.25f, 1.2f));

  // Only the panel is switched off. The returned overlay stays active, so showing the screen means
  // switching on its panel child.
  panel.setActive(false);
  return overlay;
}

}  // namespace content::loading
