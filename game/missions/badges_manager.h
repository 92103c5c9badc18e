#pragma once
// The badge collection panel: earned badges are shown in full colour.

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"

class BadgesManager : public engine::ComponentOf<BadgesManager> {
 public:
  engine::Ref<engine::SceneObject> badgePanel;           // the collection panel
  std::vector<engine::Ref<engine::SceneObject>> badges;  // one per badge, each with an image
  std::shared_ptr<std::vector<bool>> badgeStatus;        // the progress record's own earned flags

  /// Colours the earned badges from the DataManager on this object.
  void onFirstActive() override;
  /// Shows the panel.
  void OpenBadgePanel();
  /// Hides the panel.
  void CloseBadgePanel();
  void listFields(engine::Fields& fields) override;
};
