#pragma once
// The badge award screen: records a badge as earned and shows its picture and text with a
// turning glow behind it, while the rocket waits and the HUD is hidden.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "engine/ui.h"

class BadgeCanvasAnimation : public engine::ComponentOf<BadgeCanvasAnimation> {
 public:
  std::vector<std::string> badgesInfo;                 // text of each badge, by badge index
  std::vector<engine::Ref<engine::Image>> badgeImage;  // picture of each badge, by badge index
  std::vector<engine::Ref<engine::Text>> badgeTexts;
  engine::Ref<engine::Image> mainBadgeImage;          // the large picture on the screen
  engine::Ref<engine::Text> badgeText;                // the badge's text on the screen
  engine::Ref<engine::SceneObject> imageEffect;       // the glow; its z scale holds its full size

  /// Awards badge `index` unless it is earned already, and shows the screen.
  void BadgeUnlocked(int32_t index);
  /// Closes the screen; bound to its close control.
  void CloseCanvas();
  /// The screen shows: the rocket waits, the HUD hides, the glow grows and turns.
  void onEnabled() override;
  /// The screen is gone: the game goes on.
  void onDisabled() override;
  void listFields(engine::Fields& fields) override;
};
