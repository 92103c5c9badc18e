/*
 * Keeps a part chooser in step with the saved choice and with the spaceship the hull controller
 * shows. The subclass names its field of the saved choice through savedField, and selectedIndex is
 * refilled from that field when a choice is loaded or a change is cancelled.
 */
#include "game/workshop/spaceship_selection_controller.h"

#include "game/workshop/spaceship_body_controller.h"
#include "game/workshop/spaceship_items.h"
#include "game/workshop/spaceship_loader.h"
#include "game/workshop/spaceship_market_controller.h"
#include "game/workshop/workshop_model.h"

void SpaceshipSelectionController::onCreated() {
  WorkshopModel& model = WorkshopModel::of(engine());
  // The field pointer tells the kinds apart: the workshop screens ask the model for a chooser by
  // the same pointer.
  model.publish(*this, savedField());
  const auto takeSaved = [this](const SpaceshipItem& saved) { selectedIndex = saved.*savedField(); };
  model.followLoadedChoice(*this, takeSaved);
  model.cancelled.observe(*this, takeSaved);
}

void SpaceshipSelectionController::takeSpaceshipOnShow() {
  isLocked = false;
  const SpaceshipBodyController* chooser = chooserController.get();
  // Without a hull controller the spaceship on show becomes null, not the one left from an earlier
  // opening.
  currentSpaceship = chooser ? chooser->spaceshipOnShow() : nullptr;
}

void SpaceshipSelectionController::showOwnership(bool owned) const {
  spaceship_items::showOwnership(owned, buyPanel.get(), controllerPanel.get(), playGame.get());
}

void SpaceshipSelectionController::listFields(engine::Fields& fields) {
  fields.ref("chooserController", chooserController, engine::Wiring::Required)
      .ref("currentSpaceship", currentSpaceship)  // the spaceship on show, taken when the panel opens
      .ref("buyPanel", buyPanel, engine::Wiring::Required)
      .ref("controllerPanel", controllerPanel, engine::Wiring::Required)
      .ref("marketController", marketController)  // the owned parts and the choice are the workshop model's
      .ref("spaceshipLoader", spaceshipLoader)
      .ref("playGame", playGame, engine::Wiring::Required);
}
