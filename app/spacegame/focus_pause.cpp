#include "app/spacegame/focus_pause.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/ui.h"

namespace spacegame {

namespace {
// The flight's own pause button: tapping it is exactly what a child's pause does.
constexpr const char* kPauseButton = "PauseButton";
}  // namespace

void FocusPause::focusLost(engine::Engine& game) {
  if (holding_) return;
  if (engine::SceneObject* pause = game.find(kPauseButton); pause && pause->activeInHierarchy())
    if (game.service<engine::UiEvents>().clickObject(*pause)) engine::log::info("window: focus lost, the flight pauses");
  // Paused now, by that tap or by the child before: the sound waits for the game to run again.
  waitForTap_ = game.time().timeScale() == 0;
  holding_ = true;
  holdSound_(true);
}

void FocusPause::focusGained(engine::Engine&) {
  if (holding_ && !waitForTap_) release();
}

void FocusPause::afterFrame(engine::Engine& game) {
  if (holding_ && waitForTap_ && game.time().timeScale() > 0) release();
}

void FocusPause::release() {
  holding_ = false;
  waitForTap_ = false;
  holdSound_(false);
}

}  // namespace spacegame
