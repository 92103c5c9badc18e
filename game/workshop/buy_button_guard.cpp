/*
 * Makes the button untouchable at each enabling and touchable again once the routine has waited.
 */
#include "game/workshop/buy_button_guard.h"

#include "engine/ui.h"

void BuyButtonGuard::onEnabled() {
  setTakesTouches(false);
  startRoutine(Arm());
}

void BuyButtonGuard::onDisabled() {
  // Otherwise a wait from this showing could end early in the next.
  stopAllRoutines();
  setTakesTouches(false);
}

engine::Routine BuyButtonGuard::Arm() {
  co_await engine::WaitForSeconds{seconds};
  setTakesTouches(true);
}

void BuyButtonGuard::setTakesTouches(bool on) {
  if (auto* button = object().getComponent<engine::Button>()) button->setInteractable(on);
}
