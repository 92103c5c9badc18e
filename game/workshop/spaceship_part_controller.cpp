/*
 * Drives the panels whose parts hang on the spaceship as optional sprites. Enabling a panel looks
 * up the saved part's button and passes it to select(), which fits the sprite, shows price and
 * ownership, and tells the workshop model what is on show. Only an owned part is also written into
 * the saved choice. Disabling locks selection and refits the part selectedIndex names.
 */
#include "game/workshop/spaceship_part_controller.h"

#include "engine/art.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/media.h"
#include "game/workshop/spaceship_items.h"
#include "game/workshop/workshop_model.h"

namespace spaceship_parts {

void fitPart(const std::vector<engine::SceneObject*>& sprites, int32_t id, const std::string& path) {
  std::shared_ptr<engine::Sprite> picture;
  // The asset store is reached through the first sprite, hence the check for an empty list.
  if (id != -1 && !sprites.empty()) {
    picture = sprites.front()->engine().assets().get<engine::Sprite>(path);
    if (!picture) engine::log::warning("workshop: no part sprite \"" + path + "\"");
  }
  for (engine::SceneObject* s : sprites) {
    if (picture)
      if (auto* renderer = s->getComponent<engine::SpriteRenderer>()) renderer->setSprite(picture);
    // A failed load hides the sprites too, so a picture left from an earlier part cannot pass for
    // this one.
    s->setActive(picture != nullptr);
  }
}

std::vector<engine::SceneObject*> sideRocketSprites(engine::SceneObject& spaceship) {
  std::vector<engine::SceneObject*> sprites;
  if (engine::SceneObject* holder = spaceship.child(SpaceshipChild::SideRockets))
    for (int i : {SideRocketsChild::Left, SideRocketsChild::Right})
      if (engine::SceneObject* s = holder->child(i)) sprites.push_back(s);
  return sprites;
}

std::vector<engine::SceneObject*> tankSprites(engine::SceneObject& spaceship) {
  if (engine::SceneObject* tank = spaceship.child(SpaceshipChild::Tank)) return {tank};
  return {};
}

std::string rocketSprite(int32_t id) { return "Rockets/rocket" + std::to_string(id); }
std::string tankSprite(int32_t id) { return "Tanks/tank" + std::to_string(id); }

}  // namespace spaceship_parts

void SpaceshipPartController::onEnabled() {
  takeSpaceshipOnShow();
  WorkshopModel& model = WorkshopModel::of(engine());
  // Buttons sit at id - 1: saved part 3 is looked up at index 2, and its itemID must then really
  // be 3.
  const int32_t saved = model.loader() ? model.savedChoice().*savedField() : -1;
  // With nothing saved the first part is shown as a preview with its price.
  const std::optional<Entry> entry = entryAt(saved == -1 ? 0 : saved - 1);
  if (!entry || (saved != -1 && entry->itemID != saved)) {
    if (saved != -1) engine::log::warning("workshop: no button for saved part " + std::to_string(saved));
    return;
  }
  select(*entry);
  // select() returns early when this part is already in selectedIndex, so the preview is announced
  // here as well.
  if (saved == -1) model.show(*entry->button);
}

void SpaceshipPartController::onDisabled() {
  isLocked = true;
  fit(selectedIndex);
}

void SpaceshipPartController::select(const Entry& entry) {
  // Selecting the same part again does nothing, and neither does a call while locked or inactive.
  if (isLocked || selectedIndex == entry.itemID || !isActiveAndEnabled()) return;
  selectedIndex = entry.itemID;
  fit(selectedIndex);
  const bool isOwned = owned(selectedIndex);
  noteSelection(isOwned);
  spaceship_items::showPrice(buyPanel.get(), entry.value);
  showOwnership(isOwned);
  WorkshopModel& model = WorkshopModel::of(engine());
  // An unowned part stays a preview: the saved choice keeps its previous id.
  if (isOwned) model.keep(savedField(), entry.itemID);
  // The part shown is the one a purchase pays for.
  model.show(*entry.button);
}

void SpaceshipPartController::fit(int32_t id) const {
  engine::SceneObject* spaceship = currentSpaceship.get();
  if (!spaceship) return;
  spaceship_parts::fitPart(partSprites(*spaceship), id, id == -1 ? std::string() : spritePath(id));
}
