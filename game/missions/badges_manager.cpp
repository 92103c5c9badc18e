/*
 * Shows the badge collection: at first activation the images of earned badges are set to opaque
 * white, and the panel itself is opened and closed on request.
 */
#include "game/missions/badges_manager.h"

#include "engine/ui.h"
#include "save/data_manager.h"

void BadgesManager::onFirstActive() {
  const auto* data = getComponent<DataManager>();
  if (!data) return;
  badgeStatus = data->gamePrefs.badgesCompletedStatus;
  if (!badgeStatus) return;
  // The shorter list sets the limit: with 10 flags and 8 badge objects, only the first 8 are
  // looked at.
  for (size_t i = 0; i < badgeStatus->size() && i < badges.size(); ++i) {
    if (!(*badgeStatus)[i]) continue;
    if (engine::SceneObject* badge = badges[i].get())
      if (auto* image = badge->getComponent<engine::Image>()) image->setColor({1, 1, 1, 1});
  }
}

void BadgesManager::OpenBadgePanel() {
  if (engine::SceneObject* panel = badgePanel.get()) panel->setActive(true);
}

void BadgesManager::CloseBadgePanel() {
  if (engine::SceneObject* panel = badgePanel.get()) panel->setActive(false);
}

void BadgesManager::listFields(engine::Fields& fields) {
  fields.ref("badgePanel", badgePanel, engine::Wiring::Required).refs("badges", badges, engine::Wiring::Required);
}
