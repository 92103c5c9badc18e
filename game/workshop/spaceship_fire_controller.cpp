/*
 * Shows exhaust colours on the spaceship in front and records the one to fly with. onEnabled()
 * takes the spaceship on show, lights its exhaust and applies the selected colour if it is among
 * the owned parts. colorSelection() previews a colour at once, but saves it only when it is free
 * or owned. onDisabled() locks the selection and puts the default colour back. The base class
 * supplies the selection state, such as selectedIndex and isLocked, that these steps share.
 */
#include "game/workshop/spaceship_fire_controller.h"

#include <typeinfo>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/media.h"
#include "save/preference_keys.h"
#include "game/workshop/spaceship_items.h"
#include "game/workshop/spaceship_ui_controller.h"
#include "game/workshop/workshop_model.h"

namespace {

// The two exhaust effects of a spaceship.
std::vector<engine::SceneObject*> exhaustEffects(engine::SceneObject* spaceship) {
  // A null spaceship or a missing holder gives an empty list, so callers can loop without checks.
  engine::SceneObject* holder = spaceship ? spaceship->child(SpaceshipChild::Exhaust) : nullptr;
  std::vector<engine::SceneObject*> effects;
  for (int i : {ExhaustChild::Left, ExhaustChild::Right})
    if (engine::SceneObject* e = holder ? holder->child(i) : nullptr) effects.push_back(e);
  return effects;
}

void setStartColour(engine::SceneObject& effect, const std::string& text) {
  const auto colour = engine::Rgba::fromHex(text);
  // Text that does not parse is logged, and the effect keeps the colour it had.
  if (!colour) {
    engine::log::warning("workshop: \"" + text + "\" is not a colour");
    return;
  }
  if (auto* particles = effect.getComponent<engine::ParticleEffect>()) particles->setStartColor(*colour);
}

const char* recordName(const ItemRecord& record) {
  static constexpr const char* kNames[] = {"BodyItem", "FireItem", "RocketItem", "TankItem"};
  // index() is the position of the held type in the variant, so kNames must follow the order of
  // ItemRecord's alternatives and grow with them.
  return kNames[record.index()];
}

}  // namespace

void SpaceshipFireController::onCreated() {
  SpaceshipSelectionController::onCreated();
  WorkshopModel::of(engine()).purchased.observe(*this, [this](const ItemRecord& part) {
    // Purchases of other kinds leave selectedColor alone.
    if (const auto* fire = std::get_if<FireItem>(&part)) selectedColor = fire->itemColorID.value_or("");
  });
}

void SpaceshipFireController::onEnabled() {
  // The loop below lists the effects of currentSpaceship, so the spaceship has to be taken first.
  takeSpaceshipOnShow();
  const ItemList* ownedParts = WorkshopModel::of(engine()).ownedParts();
  for (engine::SceneObject* effect : exhaustEffects(currentSpaceship.get())) {
    effect->setActive(true);
    if (!ownedParts) continue;
    for (const auto& entry : ownedParts->entries()) {
      if (!entry) continue;
      engine::log::info(recordName(*entry));
      // Only an owned record with the selected id recolours the effect; without a match it lights
      // in the colour it already has.
      if (const auto* fire = std::get_if<FireItem>(&*entry); fire && fire->itemID == selectedIndex) {
        const std::string colour = fire->itemColorID.value_or("");
        setStartColour(*effect, colour);
        chooseColour(colour);
        // Leaves the inner loop only, so the second exhaust effect gets its own search and the
        // same colour.
        break;
      }
    }
  }
}

void SpaceshipFireController::onDisabled() {
  // colorSelection() refuses taps while this is set.
  isLocked = true;
  for (engine::SceneObject* effect : exhaustEffects(currentSpaceship.get())) {
    effect->setActive(false);
    // The colour is reset while the effect is off, so the next showing starts from the default
    // unless an owned colour replaces it.
    setStartColour(*effect, defColor);
  }
}

void SpaceshipFireController::colorSelection(_FireItem& item) {
  if (isLocked || selectedIndex == item.itemID || !isActiveAndEnabled()) return;
  selectedIndex = item.itemID;
  // Coloured before ownership is looked at, so a child can see a colour before buying it.
  colourExhaust(item.itemColorID);
  WorkshopModel& model = WorkshopModel::of(engine());
  if (item.itemID == kFreeColour) {
    showOwnership(true);
    model.keep(&SpaceshipItem::fireID, kFreeColour);
    chooseColour(item.itemColorID);
  } else {
    spaceship_items::showPrice(buyPanel.get(), item.value);
    const bool isOwned = owned(item.itemID);
    showOwnership(isOwned);
    // A colour not owned changes neither the saved fireID nor the stored colour; it stays a
    // preview.
    if (isOwned) {
      model.keep(&SpaceshipItem::fireID, item.itemID);
      chooseColour(item.itemColorID);
    }
  }
  // The colour shown is the one a purchase pays for.
  model.show(item.object());
  if (auto* ui = UIController.get()) ui->callButtonClick();
}

bool SpaceshipFireController::owned(int32_t id) const { return WorkshopModel::of(engine()).owns<FireItem>(id); }

void SpaceshipFireController::colourExhaust(const std::string& color) {
  for (engine::SceneObject* effect : exhaustEffects(currentSpaceship.get())) setStartColour(*effect, color);
}

void SpaceshipFireController::chooseColour(const std::string& color) {
  // The field and the preference change together here; callers pass only free or owned colours.
  selectedColor = color;
  engine().prefs().setString(preference_keys::kColorID, color);
}

void SpaceshipFireController::listFields(engine::Fields& fields) {
  // The base class lists its own fields; without this call they would be left out.
  SpaceshipSelectionController::listFields(fields);
  fields.ref("UIController", UIController, engine::Wiring::Required);
}
