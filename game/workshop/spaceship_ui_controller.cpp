/*
 * Swaps the catalogue panels as one chain: panelSelection locks further changes and slides the old
 * panel out, the end of that slide calls movePanel, and the MovePanel routine slides the new one
 * in, waits, enables its controller and unlocks. currentType already names the new kind while the
 * slides run. standStill ends the chain for good at launch. Part ownership, the saved choice and
 * the part controllers come from the workshop model.
 */
#include "game/workshop/spaceship_ui_controller.h"

#include "game/audio/audio_players.h"
#include "game/audio/other_sounds.h"
#include "game/audio/sound_manager.h"
#include "game/audio/sound_ids.h"
#include "engine/engine.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/workshop/spaceship_body_controller.h"
#include "game/workshop/spaceship_fire_controller.h"
#include "game/workshop/spaceship_items.h"
#include "game/workshop/spaceship_loader.h"
#include "game/workshop/spaceship_market_controller.h"
#include "game/workshop/spaceship_rocket_controller.h"
#include "game/workshop/spaceship_tank_controller.h"
#include "game/workshop/workshop_model.h"

namespace {

constexpr float kSlideOutSeconds = 0.5f;
constexpr float kSlideInSeconds = 1.0f;
// Counted from the start of the slide-in, so it should be no shorter than kSlideInSeconds, or the
// controller wakes while its panel still moves.
constexpr float kSettleSeconds = 1.0f;

// What each kind's panel change does: its sound, and whose saved id lights the highlight.
struct Kind {
  const char* type;
  int sound;  // other sound, -1 none
};
constexpr Kind kKinds[] = {{"body", -1}, {"fire", -1}, {"rocket", sound_id::other::kSlideIn}, {"tank", sound_id::other::kSlideOut}};

template <class Item>
void hideOwnedLocks(const engine::SceneObject* panel, const WorkshopModel& model) {
  if (!panel) return;
  using Record = decltype(std::declval<Item>().record());
  for (int i = 0; i < panel->childCount(); ++i)
    if (const Item* item = spaceship_items::itemAt<Item>(panel, i))
      if (model.owns<Record>(item->itemID))
        spaceship_items::setActive(panel->child(i)->child(ItemButtonChild::Lock), false);
}

void setInteractable(engine::SceneObject* chooser, bool on) {
  if (auto* button = chooser ? chooser->getComponent<engine::Button>() : nullptr) button->setInteractable(on);
}

}  // namespace

void SpaceshipUIController::onCreated() {
  // A cancel takes the same path as a tap on the hull button, so the guards in panelSelection
  // apply: with the hull panel already in front, nothing moves.
  WorkshopModel::of(engine()).cancelled.observe(
      *this, [this](const SpaceshipItem&) { panelSelection("body"); }, WorkshopOrder::Screens);
}

void SpaceshipUIController::onFirstActive() {
  const WorkshopModel& model = WorkshopModel::of(engine());
  if (!model.market()) return;
  hideOwnedLocks<_BodyItem>(spaceshipPanel.get(), model);
  hideOwnedLocks<_FireItem>(smokePanel.get(), model);
  hideOwnedLocks<_RocketItem>(rocketPanel.get(), model);
  hideOwnedLocks<_TankItem>(tankPanel.get(), model);
}

// The kind names differ from some field names: "body" is spaceshipPanel and "fire" is smokePanel.
// An unknown kind gives null.
engine::SceneObject* SpaceshipUIController::panelOf(const std::string& type) const {
  if (type == "body") return spaceshipPanel.get();
  if (type == "fire") return smokePanel.get();
  if (type == "rocket") return rocketPanel.get();
  if (type == "tank") return tankPanel.get();
  return nullptr;
}

// Finds the chooser by its field in the saved choice. The result can be null, so callers check it
// before enabling or disabling.
engine::Component* SpaceshipUIController::controllerOf(const std::string& type) const {
  const WorkshopModel& model = WorkshopModel::of(engine());
  if (type == "body") return model.chooser(&SpaceshipItem::bodyID);
  if (type == "fire") return model.chooser(&SpaceshipItem::fireID);
  if (type == "rocket") return model.chooser(&SpaceshipItem::rocketID);
  if (type == "tank") return model.chooser(&SpaceshipItem::tankID);
  return nullptr;
}

// The lock lasts about 1.5 seconds when a panel slides out: 0.5 for that slide, then the 1.0 wait
// in MovePanel. Taps on the kind buttons in between are dropped, not queued.
void SpaceshipUIController::panelSelection(const std::string& type) {
  if (disableClick || standingStill_) return;
  disableClick = true;
  const Kind* kind = nullptr;
  for (const Kind& k : kKinds)
    if (type == k.type) kind = &k;
  // The kind already in front and an unknown kind change nothing, so the lock just taken is given
  // back here; no routine will follow to do it.
  if (type == currentType || !kind) {
    disableClick = false;
    return;
  }
  // Kept because currentType is overwritten next, while the panel to slide out is still the old
  // kind's.
  const std::string old = currentType;
  currentType = type;

  if (kind->sound >= 0)
    if (OtherSounds* player = audio_players::other(engine())) player->PlaySound(kind->sound);
  // The button of the kind in front is switched off and the other three are on, so the buttons
  // show which panel is open.
  setInteractable(spaceshipChooser.get(), type != "body");
  setInteractable(smokeChooser.get(), type != "fire");
  setInteractable(rocketChooser.get(), type != "rocket");
  setInteractable(tankChooser.get(), type != "tank");
  // The other three controllers go to sleep at once; the chosen one is left for MovePanel to
  // enable when its panel has arrived.
  for (const Kind& k : kKinds)
    if (k.type != type)
      if (engine::Component* controller = controllerOf(k.type)) controller->setEnabled(false);
  if (const WorkshopModel& model = WorkshopModel::of(engine()); model.loader()) {
    const SpaceshipItem saved = model.savedChoice();
    if (type == "fire") spaceship_items::highlight<_FireItem>(smokePanel.get(), saved.fireID);
    if (type == "rocket") spaceship_items::highlight<_RocketItem>(rocketPanel.get(), saved.rocketID);
    if (type == "tank") spaceship_items::highlight<_TankItem>(tankPanel.get(), saved.tankID);
  }

  engine::SceneObject* leaving = panelOf(old);
  engine::SceneObject* coming = panelOf(type);
  const engine::SceneObject* out = OUTPoint.get();
  // With no panel to slide out or no place to send it, the new panel comes in directly. Returning
  // without movePanel would leave disableClick set.
  if (!leaving || !out) {
    movePanel(coming);
    return;
  }
  const engine::Vec3 to = out->position();
  // The two panels move one after the other: the new one starts only when this slide completes.
  engine::tween::moveTo(*leaving, {.x = to.x, .y = to.y, .z = to.z},
                        {.time = kSlideOutSeconds,
                         .ease = engine::Ease::Linear,
                         .onComplete = engine::tween::call(*this, &SpaceshipUIController::movePanel, coming)});
}

void SpaceshipUIController::movePanel(engine::SceneObject* panel) {
  // The slide-out may complete after the launch tap, so the check is needed here as well as in
  // panelSelection.
  if (!standingStill_) startRoutine(MovePanel(panel));
}

engine::Routine SpaceshipUIController::MovePanel(engine::Ref<engine::SceneObject> panel) {
  // A missing panel or INPoint skips only the slide; the wait and the unlocking below still run.
  if (engine::SceneObject* p = panel.get())
    if (const engine::SceneObject* in = INPoint.get()) {
      const engine::Vec3 to = in->position();
      engine::tween::moveTo(*p, {.x = to.x, .y = to.y, .z = to.z},
                            {.time = kSlideInSeconds, .ease = engine::Ease::OutBounce});
    }
  co_await engine::WaitForSeconds{kSettleSeconds};
  if (standingStill_) co_return;
  // Uses currentType, which panelSelection set before the slides; the lock keeps it from changing
  // through another tap meanwhile.
  if (engine::Component* controller = controllerOf(currentType)) controller->setEnabled(true);
  disableClick = false;
}

void SpaceshipUIController::callButtonClick() {
  OtherSounds* player = audio_players::other(engine());
  if (!player) return;
  int val = 0;
  // Draws again until the sound differs from the last one, so the range must hold at least two
  // sounds or the loop would not end.
  do {
    val = engine().random().range(kButtonSoundsFirst, kButtonSoundsEnd);
  } while (val == lastVal);
  player->PlaySound(val);
  lastVal = val;
}

void SpaceshipUIController::cancelButtonClick() {
  if (SoundManager* player = audio_players::sound(engine())) player->PlaySound(sound_id::sound::kButton);
}

// Nothing in this class clears standingStill_ again. The flag covers slides still under way, and
// stopping the routines ends a MovePanel that is waiting to enable its controller.
void SpaceshipUIController::standStill() {
  standingStill_ = true;
  disableClick = true;
  stopAllRoutines();
}

void SpaceshipUIController::listFields(engine::Fields& fields) {
  fields.ref("spaceshipChooser", spaceshipChooser, engine::Wiring::Required)
      .ref("spaceshipPanel", spaceshipPanel, engine::Wiring::Required)
      .ref("spaceshipController", spaceshipController)  // the four choosers are the workshop model's
      .ref("smokeChooser", smokeChooser, engine::Wiring::Required)
      .ref("smokePanel", smokePanel, engine::Wiring::Required)
      .ref("smokeController", smokeController)
      .ref("rocketChooser", rocketChooser, engine::Wiring::Required)
      .ref("rocketPanel", rocketPanel, engine::Wiring::Required)
      .ref("rocketController", rocketController)
      .ref("tankChooser", tankChooser, engine::Wiring::Required)
      .ref("tankPanel", tankPanel, engine::Wiring::Required)
      .ref("tankController", tankController)
      .ref("INPoint", INPoint, engine::Wiring::Required)
      .ref("OUTPoint", OUTPoint, engine::Wiring::Required)
      .ref("marketController", marketController)  // the owned parts and the choice are the workshop model's
      .ref("loader", loader);
}
