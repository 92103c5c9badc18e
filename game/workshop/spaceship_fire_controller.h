#pragma once
// The exhaust colour on show: colours the two exhaust effects of the spaceship.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "game/workshop/spaceship_selection_controller.h"

class _FireItem;
class SpaceshipUIController;

class SpaceshipFireController : public engine::ComponentOf<SpaceshipFireController, SpaceshipSelectionController> {
 public:
  std::string defColor = "#FF611AFF";       // the exhaust's colour while the colour panel is away
  std::string selectedColor = "#FF611AFF";  // last owned or free colour chosen; taken to the launch
  engine::Ref<SpaceshipUIController> UIController;

  SpaceshipFireController() { selectedIndex = kFreeColour; }  // the free colour is on show from the start

  /// Joins the workshop model: a bought colour is the one taken to the launch.
  void onCreated() override;
  /// The colour panel is in front: lights the exhaust in the colour on show.
  void onEnabled() override;
  /// The colour panel left: the exhaust goes out, back in the default colour.
  void onDisabled() override;
  /// A colour button: shows `item`'s colour on the exhaust.
  void colorSelection(_FireItem& item);
  void listFields(engine::Fields& fields) override;

  /// itemID of the colour every spaceship starts with, owned or not.
  static constexpr int32_t kFreeColour = 1;

 protected:
  int32_t SpaceshipItem::*savedField() const override { return &SpaceshipItem::fireID; }
  bool owned(int32_t id) const override;

 private:
  void colourExhaust(const std::string& color);
  void chooseColour(const std::string& color);
};
