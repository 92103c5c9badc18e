/*
 * Shows one hull on the front mount and swaps it for another by turning the turntable half a turn.
 * onCreated() takes the saved hull id from the workshop model, and onFirstActive() builds that
 * hull. selectSpaceship() builds the next hull on the back mount, exchanges the roles of the two
 * mounts and starts the turn. systemLocked and the buy panel's input blocker then hold further
 * choices off until the tween calls lockSystem(). A hull's id goes back to the model only when it
 * is free or owned.
 */
#include "game/workshop/spaceship_body_controller.h"

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "save/preference_keys.h"
#include "game/workshop/spaceship_items.h"
#include "game/workshop/spaceship_loader.h"
#include "game/workshop/spaceship_market_controller.h"
#include "game/workshop/spaceship_part_controller.h"
#include "game/workshop/spaceship_ui_controller.h"
#include "game/workshop/workshop_model.h"

namespace {

constexpr const char* kDefaultColor = "#FF611AFF";
constexpr float kTurnSeconds = 0.75f;
// This hull is kept without asking for ownership, and it is the fallback when the saved hull has
// no prefab.
constexpr int32_t kFreeHull = 1;

std::string prefabPath(int32_t id) { return "Spaceships/Spaceship" + std::to_string(id); }

}  // namespace

void SpaceshipBodyController::onCreated() {
  WorkshopModel& model = WorkshopModel::of(engine());
  model.publish(*this);
  // onFirstActive() builds whatever selectedIndex holds, so the saved id has to arrive through
  // this callback before then.
  model.followLoadedChoice(*this, [this](const SpaceshipItem& saved) { selectedIndex = saved.bodyID; });
  // Last of the observers: the hull panel is already on its way in. selectSpaceship does nothing
  // unless a hull not owned is on show here.
  model.cancelled.observe(
      *this,
      [this](const SpaceshipItem& saved) {
        // The cancel reuses the path of a button tap, so the saved hull comes back with the same
        // turn, highlight and panels. If the panel has no item with that id, the hull on show
        // stays.
        if (_BodyItem* item = spaceship_items::findItem<_BodyItem>(bodyPanel.get(), saved.bodyID)) selectSpaceship(*item);
      },
      WorkshopOrder::Turntable);
}

void SpaceshipBodyController::onFirstActive() {
  // Fills in the colour only when none is stored, so an earlier choice survives.
  if (!engine().prefs().hasKey(preference_keys::kColorID)) engine().prefs().setString(preference_keys::kColorID, kDefaultColor);
  if (engine::SceneObject* mount = currentPoint.get()) {
    engine::SceneObject* spaceship = buildSpaceship(selectedIndex, *mount);
    // A saved id without a prefab, say 7, is replaced by 1 both here and in the model, so the next
    // visit does not start from the missing hull again. If hull 1 fails too, the mount stays
    // empty.
    if (!spaceship && selectedIndex != kFreeHull) {
      selectedIndex = kFreeHull;
      WorkshopModel::of(engine()).keep(&SpaceshipItem::bodyID, kFreeHull);
      spaceship = buildSpaceship(selectedIndex, *mount);
    }
    if (spaceship) {
      spaceship->setLocalEulerAngles({0, 0, -90});
      spaceship->setLocalPosition({0, 0, 0});
      fitSavedParts(*spaceship);
    }
  }
  // Comes after the fallback, so the highlighted button is the hull really chosen.
  spaceship_items::highlight<_BodyItem>(bodyPanel.get(), selectedIndex);
}

engine::SceneObject* SpaceshipBodyController::buildSpaceship(int32_t id, engine::SceneObject& mount) {
  const std::string path = prefabPath(id);
  auto prefab = engine().assets().prefab(path);
  if (!prefab) {
    engine::log::warning("workshop: no spaceship prefab \"" + path + "\"");
    return nullptr;
  }
  // spaceshipOnShow() looks the hull up by its child position, so callers need a mount with no
  // older hull on it.
  engine::SceneObject& spaceship = engine().instantiate(*prefab, &mount);
  spaceship.setName("Spaceship" + std::to_string(id));
  return &spaceship;
}

engine::SceneObject* SpaceshipBodyController::spaceshipOnShow() const {
  // Follows currentPoint, so during a swap it gives the new hull as soon as the mounts are
  // exchanged, before the turn ends.
  const engine::SceneObject* mount = currentPoint.get();
  return mount ? mount->child(MountChild::Spaceship) : nullptr;
}

void SpaceshipBodyController::fitSavedParts(engine::SceneObject& spaceship) const {
  const WorkshopModel& model = WorkshopModel::of(engine());
  // Without a loader the hull stays bare.
  if (!model.loader()) return;
  const SpaceshipItem saved = model.savedChoice();
  // Only what is saved goes on: a new hull starts with no part of the browsing.
  if (saved.rocketID != -1)
    spaceship_parts::fitPart(spaceship_parts::sideRocketSprites(spaceship), saved.rocketID,
                             spaceship_parts::rocketSprite(saved.rocketID));
  if (saved.tankID != -1)
    spaceship_parts::fitPart(spaceship_parts::tankSprites(spaceship), saved.tankID,
                             spaceship_parts::tankSprite(saved.tankID));
}

void SpaceshipBodyController::selectSpaceship(_BodyItem& item) {
  // Refuses the hull already on show, a choice made during a turn, and calls while this component
  // is not active.
  if (selectedIndex == item.itemID || systemLocked || !isActiveAndEnabled()) return;
  engine::SceneObject* front = currentPoint.get();
  engine::SceneObject* back = waitPoint.get();
  engine::SceneObject* turntable = circlePoint.get();
  if (!front || !back || !turntable) return;
  // Tested before anything changes: a missing prefab leaves lock, index and mounts as they were,
  // and the result of buildSpaceship() below is used without a null check.
  if (!engine().assets().prefab(prefabPath(item.itemID))) {
    engine::log::warning("workshop: no spaceship prefab \"" + prefabPath(item.itemID) + "\"");
    return;
  }

  // Set before the turn starts and cleared by lockSystem(), so two turns cannot overlap and aim at
  // angles between the half turns.
  systemLocked = true;
  selectedIndex = item.itemID;
  // Off the mount at once, so the new hull is child 0 already in this frame.
  if (engine::SceneObject* previous = back->child(MountChild::Spaceship)) {
    previous->setParent(nullptr);
    engine().destroy(*previous);
  }
  engine::SceneObject* spaceship = buildSpaceship(selectedIndex, *back);
  // Upright once in front, as the first one: the mounts are half a turn apart, both at 90 degrees.
  spaceship->setLocalEulerAngles({0, 0, -90});
  spaceship->setLocalPosition({0, 0, 0});
  spaceship_items::highlight<_BodyItem>(bodyPanel.get(), selectedIndex);
  // From here the back mount counts as the front one. The old hull stays on the other mount,
  // visible while it turns away, until the next swap removes it.
  currentPoint = back;
  waitPoint = front;
  fitSavedParts(*spaceship);

  // fmod keeps the sign of its input, so 360 is added and the remainder taken again to land in 0
  // to 360. An angle of -90 becomes 270 and the target 90; an angle of 0 gives the target -180.
  const float z = std::fmod(std::fmod(turntable->localEulerAngles().z, 360.0f) + 360.0f, 360.0f);
  engine::tween::rotateTo(*turntable, {.x = 0, .y = 0, .z = z - 180},
                          {.time = kTurnSeconds,
                           .ease = engine::Ease::OutCirc,
                           .onComplete = engine::tween::call(*this, &SpaceshipBodyController::lockSystem)});
  engine::SceneObject* panel = buyPanel.get();
  // Covers the buy panel during the turn; lockSystem() lifts it.
  spaceship_items::setActive(panel ? panel->child(BuyPanelChild::InputBlocker) : nullptr, true);

  WorkshopModel& model = WorkshopModel::of(engine());
  const bool owned = model.owns<BodyItem>(item.itemID);
  // The free hull is treated as owned whatever the model's list says, and is saved at once.
  if (item.itemID == kFreeHull) {
    spaceship_items::showOwnership(true, panel, controllerPanel.get(), playGame.get());
    model.keep(&SpaceshipItem::bodyID, kFreeHull);
  } else {
    spaceship_items::showPrice(panel, item.value);
    spaceship_items::showOwnership(owned, panel, controllerPanel.get(), playGame.get());
    // A hull not owned is only on show. The saved id stays at the earlier hull, which is what a
    // cancel returns to.
    if (owned) model.keep(&SpaceshipItem::bodyID, item.itemID);
  }
  model.show(item.object());
  if (auto* ui = UIController.get()) ui->callButtonClick();
}

// Called when the turn completes; it releases both holds that selectSpaceship() put on, the flag
// and the input blocker.
void SpaceshipBodyController::lockSystem() {
  systemLocked = false;
  engine::SceneObject* panel = buyPanel.get();
  spaceship_items::setActive(panel ? panel->child(BuyPanelChild::InputBlocker) : nullptr, false);
}

void SpaceshipBodyController::listFields(engine::Fields& fields) {
  fields.ref("currentPoint", currentPoint, engine::Wiring::Required)
      .ref("waitPoint", waitPoint, engine::Wiring::Required)
      .ref("circlePoint", circlePoint, engine::Wiring::Required)
      .ref("buyPanel", buyPanel, engine::Wiring::Required)
      .ref("controllerPanel", controllerPanel, engine::Wiring::Required)
      .ref("marketController", marketController)  // the owned parts and the choice are the workshop model's
      .ref("UIController", UIController, engine::Wiring::Required)
      .ref("spaceshipLoader", spaceshipLoader)
      .ref("bodyPanel", bodyPanel, engine::Wiring::Required)
      .ref("playGame", playGame, engine::Wiring::Required);
}
