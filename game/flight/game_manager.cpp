/*
 * Runs one flight from its first active frame to game over. onFirstActive fills the shared
 * FlightContext and sets gameStarted, the switch without which onFrame does nothing. onFrame then
 * drains the radio-range gauge, whose fill is the fuel that counts; obstacle hits lower the same
 * fill, and a MissionCompleted event restores it through ReFuel. When the fill is nearly gone,
 * GameOver clears the switch, sends the controls away and leaves the freeze and the panel to the
 * Restart routine. Pause and game over both leave the time scale at 0, so the methods that load a
 * scene set it back first.
 */
#include "game/flight/game_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "game/core/events.h"
#include "game/core/flight_context.h"
#include "game/audio/audio_players.h"
#include "game/audio/other_sounds.h"
#include "game/audio/sound_manager.h"
#include "game/audio/sound_ids.h"
#include "game/flight/camera.h"
#include "game/flight/child_layout.h"
#include "game/flight/hud.h"
#include "game/flight/player_controller.h"
#include "game/core/flight_views.h"
#include "engine/engine.h"
#include "engine/events.h"
#include "engine/math.h"
#include "engine/media.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "save/preference_keys.h"
#include "game/core/scene_names.h"
#include "game/world/random_object_generater.h"


namespace {



constexpr float kLowGauge = 0.3f;
constexpr float kEmptyGauge = 0.01f;
constexpr float kObstacleCost = 0.1f;
constexpr float kTurboRefillSeconds = 10;
constexpr double kTurboFull = 0.95;
constexpr engine::Rgba kRed{1, 0, 0, 1};
constexpr engine::Rgba kWhite{1, 1, 1, 1};
constexpr engine::Rgba kTurboSpentGrey{0.3529412f, 0.3529412f, 0.3529412f, 1};

// Null when the UI manager, its button object or the Button component is missing, so callers must
// check the result.
engine::Button* turboButton(engine::Engine& engine) {
  const UIManager* ui = FlightContext::of(engine).uIManager.get();
  engine::SceneObject* button = ui ? ui->ingameTurboButton.get() : nullptr;
  return button ? button->getComponent<engine::Button>() : nullptr;
}

// The image on the turbo button's state child shows whether the turbo can be used.
void colourTurboButton(engine::Button& button, engine::Rgba colour) {
  if (engine::SceneObject* mark = button.object().child(TurboButtonChild::State))
    if (auto* image = mark->getComponent<engine::Image>()) image->setColor(colour);
}

}  // namespace

void GameManager::onCreated() {
  engine().time().setTargetFrameRate(60);
  mult = 1;
  engine().service<engine::EventQueue>().sink<MissionCompleted>().connect(*this, [this](const MissionCompleted&) { ReFuel(); });
}

void GameManager::onFirstActive() {
  FlightContext& flight = FlightContext::of(engine());
  flight.gameStarted = true;
  flight.radioDistance = 150;
  flight.fuelCap = 200;
  flight.durability = 1;
  flight.fuelLevel = 200;
  flight.durabilityLevel = 1;
  // The field's own value is passed as the default, so without a stored balance the count stays as
  // it was.
  coinCount = engine().prefs().getInt(preference_keys::kCollectedCoin, coinCount);
  if (auto* label = coinText.get()) label->setText(std::to_string(coinCount));
}

void GameManager::onFrame() {
  if (!FlightContext::of(engine()).gameStarted) return;
  const float t = engine().time().deltaTime();

  if (engine::SceneObject* target = FlightContext::of(engine()).targetPoint.get()) {
    if (engine::SceneObject* rocket = FlightContext::of(engine()).player.get()) {
      const float d = engine::distance(target->position(), rocket->position());
      // The cast cuts the fraction off instead of rounding: a distance of 12.9 reads "12".
      if (auto* label = textMesh.get()) label->setText(std::to_string(static_cast<int64_t>(d)));
      if (d <= 1) {
        if (auto* bar = distanceFillImage.get()) {
          // Within the last unit the remaining distance becomes the pivot: d = 0.25 gives x =
          // 0.75, and d = 0 gives 1. The icon is placed after this because it copies the bar's
          // position.
          bar->rect().setPivot({1 - d, 0.5f});
          if (auto* icon = distanceRocket.get()) icon->object().setPosition(bar->object().position());
        }
      }
    }
  }

  engine::Image* gauge = radioDistanceFillImage.get();
  if (gauge) {
    // Without mission progress the index counts as 0, which gives the fastest drain.
    const auto* missions = dynamic_cast<const MissionProgress*>(FlightContext::of(engine()).missionProgress.get());
    // A damaged save may carry a negative index; it must not divide by zero and end the flight at once.
    const int32_t m = missions ? std::max(missions->currentMissionIndex(), 0) : 0;
    // Each frame takes a share of what is left, so the drain slows as the gauge empties. At index
    // 0 a frame of 0.02 s takes 0.0002 of the fill; without hits, a full gauge falls under 0.3
    // after about 120 s and under 0.01 after about 460 s. Index 1 doubles both times.
    const float k = engine::clamp01(t / (static_cast<float>(m + 1) * 100));
    const float f = gauge->fillAmount();
    gauge->setFillAmount(f + (0 - f) * k);

    if (gauge->fillAmount() < kLowGauge) {
      // The hasTween test starts the pulse once per low phase; without it a new ping-pong tween
      // would be started on every frame under the limit.
      if (engine::SceneObject* pulse = scaleImage.get(); pulse && !engine::tween::hasTween(*pulse)) {
        engine::tween::scaleTo(*pulse, {.x = 1.05f, .y = 1.05f}, {.time = 0.3f, .loop = engine::TweenLoop::PingPong});
        gauge->setColor(kRed);
      }
      if (gauge->fillAmount() < kEmptyGauge) GameOver(0);
    }
  }

  if (turboActive) {
    if (auto* turbo = turboFillImage.get()) {
      turbo->setFillAmount(engine::moveTowards(turbo->fillAmount(), 1, t / kTurboRefillSeconds));
      // Counting as full from 0.95 makes the turbo usable about 9.5 s after it was spent, and the
      // fill is then snapped to 1.
      if (static_cast<double>(turbo->fillAmount()) >= kTurboFull) {
        turbo->setFillAmount(1);
        if (engine::Button* button = turboButton(engine())) {
          button->setInteractable(true);
          colourTurboButton(*button, kWhite);
        }
      }
    }
  }
}

void GameManager::UseTurbo() {
  engine::Button* button = turboButton(engine());
  // A held space key calls this on every frame, so the button's interactable flag is what limits
  // the turbo to one use per refill.
  if (!button || !button->interactable()) return;
  if (engine::SceneObject* rocket = FlightContext::of(engine()).player.get())
    if (auto* controller = rocket->getComponent<PlayerController>()) controller->UseTurbo();
  button->setInteractable(false);
  colourTurboButton(*button, kTurboSpentGrey);
  if (auto* turbo = turboFillImage.get()) turbo->setFillAmount(0);
  turboActive = true;
  if (OtherSounds* effects = audio_players::other(engine())) effects->PlaySound(sound_id::other::kTurbo);
}

void GameManager::AddFuel() {
  FlightContext& flight = FlightContext::of(engine());
  if (flight.fuelLevel + 200 > flight.fuelCap)
    flight.fuelLevel = flight.fuelCap;
  else
    flight.fuelLevel = flight.fuelLevel + flight.fuelCap;
}

void GameManager::CoinCollected() {
  if (SoundManager* sound = audio_players::sound(engine())) sound->PlaySound(sound_id::sound::kCoin);
  // A full purse stays full: a wrapped balance would read as negative, and so as no coins at all.
  if (coinCount < std::numeric_limits<int32_t>::max()) ++coinCount;
  if (auto* label = coinText.get()) label->setText(std::to_string(coinCount));
  // Every coin is stored at once: a child's coins must survive any way the game ends.
  engine().prefs().setInt(preference_keys::kCollectedCoin, coinCount);
}

void GameManager::ObstacleHit() {
  if (SoundManager* sound = audio_players::sound(engine())) sound->PlaySound(sound_id::sound::kObstacle);
  if (engine::SceneObject* shaken = cam.get())
    engine::tween::shakePosition(*shaken, {.x = 1, .y = 1}, {.time = 0.1f, .ease = engine::Ease::Linear});
  // The hit only lowers the fill; the next onFrame draws the consequences. From 0.35 the gauge
  // drops to 0.25 and starts to pulse, while a hit that leaves less than 0.01 ends the flight
  // there.
  if (auto* gauge = radioDistanceFillImage.get()) gauge->setFillAmount(gauge->fillAmount() - kObstacleCost);
}

void GameManager::GameOver(int /*gameOverType*/) {
  if (engine::SceneObject* shaken = cam.get()) engine::tween::stop(*shaken);
  UIManager* ui = FlightContext::of(engine()).uIManager.get();
  if (ui) ui->SetInGameUI(false);
  // From here on onFrame returns at its first check, so a gauge that stays under the limit cannot
  // start a second game over.
  FlightContext::of(engine()).gameStarted = false;
  FlightContext::of(engine()).spawnRandomObject = false;
  if (auto* follower = cameraFollower.get()) follower->setEnabled(false);
  if (ui)
    if (engine::SceneObject* label = ui->gameOverCoinText.get())
      if (auto* text = label->getComponent<engine::Text>()) text->setText(std::to_string(coinCount));
  startRoutine(Restart());
}

// Despite its name this starts no new flight: after a tiny wait it freezes the game and opens the
// game-over panel. The panel can still grow at time scale 0 because its tween ignores the time
// scale.
engine::Routine GameManager::Restart() {
  co_await engine::WaitForSeconds{0.001f};
  engine().time().setTimeScale(0);
  if (UIManager* ui = FlightContext::of(engine()).uIManager.get()) ui->SetGameOverPanel(true);
}

// gameStarted stays true during a pause; the freeze rests on the time scale alone. The narration
// is paused rather than stopped, so that ResumeGame can tell it from one that has ended.
void GameManager::PauseGame() {
  engine().time().setTimeScale(0);
  if (SoundManager* narration = FlightContext::of(engine()).soundManager.get())
    if (engine::AudioSource* source = narration->audioSource()) source->pause();
  if (UIManager* ui = FlightContext::of(engine()).uIManager.get()) {
    ui->SetInGameUI(false);
    ui->SetPausePanel(true);
  }
}

void GameManager::ResumeGame() {
  if (UIManager* ui = FlightContext::of(engine()).uIManager.get()) {
    ui->SetInGameUI(true);
    ui->SetPausePanel(false);
  }
  // Go on with the narration that the pause froze; a narration that had ended is not replayed.
  if (SoundManager* narration = FlightContext::of(engine()).soundManager.get())
    if (engine::AudioSource* source = narration->audioSource(); source && source->isPaused()) source->resume();
  engine().time().setTimeScale(1);
}

// The scale is still 0 when this follows a pause or a game over, and neither onCreated nor
// onFirstActive sets it back, so it must be 1 before the scene loads.
void GameManager::RestartGame() {
  engine().time().setTimeScale(1);
  engine().loadScene(scenes::kSpaceScene);
}

void GameManager::ReloadGame() {
  engine().time().setTimeScale(1);
  engine().loadScene(scenes::kMenu);
}

void GameManager::ReFuel() {
  if (auto* gauge = radioDistanceFillImage.get()) {
    gauge->setColor(kWhite);
    gauge->setFillAmount(1);
  }
  if (engine::SceneObject* pulse = scaleImage.get()) {
    // The tween goes first, since a running pulse would keep writing the scale that the next line
    // resets. Removing it also lets onFrame start a new pulse, and colour the gauge red again, the
    // next time the gauge runs low.
    engine::tween::remove(*pulse);
    pulse->setLocalScale({1, 1, 1});
  }
}

void GameManager::listFields(engine::Fields& fields) {
  fields.ref("cam", cam, engine::Wiring::Required)
      .ref("spaceObjects", spaceObjects, engine::Wiring::Required)
      .ref("scaleImage", scaleImage, engine::Wiring::Required)
      .ref("radioDistanceFillImage", radioDistanceFillImage, engine::Wiring::Required)
      .ref("fuelLevelFillImage", fuelLevelFillImage)
      .ref("distanceFillImage", distanceFillImage, engine::Wiring::Required)
      .ref("turboFillImage", turboFillImage, engine::Wiring::Required)
      .ref("distanceRocket", distanceRocket, engine::Wiring::Required)
      .ref("cameraFollower", cameraFollower, engine::Wiring::Required)
      .ref("coinText", coinText, engine::Wiring::Required)
      .ref("textMesh", textMesh, engine::Wiring::Required)
      .ref("bcg", bcg);
}
