/*
 * Every answer comes from whichever controller published itself, so the model keeps no coins,
 * parts or level of its own. Reads take a raw pointer from a weak reference and test it before
 * use, which is why an absent holder gives a neutral value. A change of part goes the same way:
 * the whole choice is read from the loader, altered in one field and written back.
 */
#include "game/workshop/workshop_model.h"

#include "game/workshop/spaceship_body_controller.h"
#include "game/workshop/spaceship_loader.h"
#include "game/workshop/spaceship_market_controller.h"
#include "game/workshop/spaceship_power.h"
#include "game/workshop/spaceship_selection_controller.h"

void WorkshopModel::publish(SpaceshipMarketController& market) { market_ = &market; }
void WorkshopModel::publish(SpaceshipLoader& loader) { loader_ = &loader; }
void WorkshopModel::publish(SpaceshipPower& power) { power_ = &power; }
void WorkshopModel::publish(SpaceshipBodyController& chooser) { hulls_ = &chooser; }
// The member pointer serves as the key for the kind. A field other than these three, bodyID
// included, is ignored, since the hull chooser has its own overload and type.
void WorkshopModel::publish(SpaceshipSelectionController& chooser, int32_t SpaceshipItem::*field) {
  if (field == &SpaceshipItem::fireID) colours_ = &chooser;
  else if (field == &SpaceshipItem::rocketID) sideRockets_ = &chooser;
  else if (field == &SpaceshipItem::tankID) tanks_ = &chooser;
}

engine::Component* WorkshopModel::chooser(int32_t SpaceshipItem::*field) const {
  if (field == &SpaceshipItem::bodyID) return hulls_.get();
  if (field == &SpaceshipItem::fireID) return colours_.get();
  if (field == &SpaceshipItem::rocketID) return sideRockets_.get();
  if (field == &SpaceshipItem::tankID) return tanks_.get();
  return nullptr;
}

std::optional<int32_t> WorkshopModel::shownId(int32_t SpaceshipItem::*field) const {
  if (field == &SpaceshipItem::bodyID) {
    if (const SpaceshipBodyController* c = hulls_.get()) return c->selectedIndex;
    return std::nullopt;
  }
  // The cast holds because the hull, the one chooser of another type, was dealt with above; for
  // other fields chooser() gives a selection controller or null.
  if (const auto* c = static_cast<const SpaceshipSelectionController*>(chooser(field))) return c->selectedIndex;
  return std::nullopt;
}

SpaceshipMarketController* WorkshopModel::market() const { return market_.get(); }
SpaceshipLoader* WorkshopModel::loader() const { return loader_.get(); }
SpaceshipPower* WorkshopModel::power() const { return power_.get(); }

int32_t WorkshopModel::coins() const {
  const SpaceshipMarketController* m = market_.get();
  return m ? m->collectedCoin : 0;
}

template <class Record>
bool WorkshopModel::owns(int32_t id) const {
  const SpaceshipMarketController* m = market_.get();
  return m && m->checkItemLocked<Record>(id);
}
// The template body is visible only in this file, so other files can link only against the classes
// instantiated here; a new record class needs its own line.
template bool WorkshopModel::owns<BodyItem>(int32_t) const;
template bool WorkshopModel::owns<FireItem>(int32_t) const;
template bool WorkshopModel::owns<RocketItem>(int32_t) const;
template bool WorkshopModel::owns<TankItem>(int32_t) const;

const ItemRecord* WorkshopModel::partOnShow() const {
  const SpaceshipMarketController* m = market_.get();
  return m && m->selectedItem ? &*m->selectedItem : nullptr;
}

SpaceshipItem WorkshopModel::savedChoice() const {
  if (const SpaceshipLoader* l = loader_.get()) return {l->bodyID, l->fireID, l->rocketID, l->tankID};
  return {1, 1, -1, -1};
}

std::optional<SpaceshipItem> WorkshopModel::loadedChoice() const {
  const SpaceshipLoader* l = loader_.get();
  // savedChoice() always returns something, so the loader's flag is what tells a choice read from
  // disk from mere defaults.
  if (!l || !l->loadedFromFile()) return std::nullopt;
  return savedChoice();
}

void WorkshopModel::followLoadedChoice(engine::Component& chooser,
                                       const std::function<void(const SpaceshipItem&)>& take) {
  // This covers both orders of creation: a late chooser gets the choice at once, an early one
  // hears the announcement. The subscription is made either way, so `take` must bear being run
  // again.
  if (const auto loaded = loadedChoice()) take(*loaded);
  choiceLoaded.observe(chooser, take);
}

int32_t WorkshopModel::level() const {
  const SpaceshipPower* p = power_.get();
  return p ? p->spaceshipLevel : 0;
}

const ItemList* WorkshopModel::ownedParts() const {
  const SpaceshipMarketController* m = market_.get();
  return m ? &m->marketList : nullptr;
}

void WorkshopModel::show(engine::SceneObject& button) {
  if (SpaceshipMarketController* m = market_.get()) m->setSelectedItem(button);
}

void WorkshopModel::keep(int32_t SpaceshipItem::*field, int32_t id) {
  // Starting from the whole choice preserves the other kinds: storing tank 4 over {1, 1, -1, -1}
  // writes {1, 1, -1, 4}.
  SpaceshipItem choice = savedChoice();
  choice.*field = id;
  setSavedChoice(choice);
}

void WorkshopModel::setSavedChoice(const SpaceshipItem& choice) {
  SpaceshipLoader* l = loader_.get();
  if (!l) return;
  l->bodyID = choice.bodyID;
  l->fireID = choice.fireID;
  l->rocketID = choice.rocketID;
  l->tankID = choice.tankID;
}
