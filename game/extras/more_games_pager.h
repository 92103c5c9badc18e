#pragma once
// The pages of the more-games panel, and the care that keeps a child's stray taps from opening
// a store.
//
// The panel shows `perPage` games at a time; the big arrows and a sideways swipe (or the arrow
// keys) turn the page, so every game of the list can be reached. For its first kSettle seconds
// the panel takes no tap at all (its buttons are greyed), so taps meant for the gate before it
// land on nothing. A game's store page opens only on a second tap on the same game within
// kConfirm seconds: the first one marks the game and shows `hint`, a plain "tap again" that a
// grown-up reads at once, where holding a finger still would need explaining.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/component.h"
#include "engine/fresh.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui.h"  // the Ref fields need the element types

class MoreGamesPager : public engine::ComponentOf<MoreGamesPager> {
 public:
  engine::Ref<engine::Button> previousButton;  // the big arrow to the page before
  engine::Ref<engine::Button> nextButton;      // the big arrow to the page after
  engine::Ref<engine::Text> pageLabel;         // "2 / 13"; hidden when everything fits on one page
  engine::Ref<engine::Text> hint;              // shown while a game waits for its second tap
  int perPage = 4;                             // games shown at a time

  /// Seconds after the panel opens before it takes a tap.
  static constexpr double kSettle = 0.8;
  /// Seconds within which the second tap on a game opens it.
  static constexpr double kConfirm = 2.0;
  /// Canvas units a finger must travel sideways (and mostly sideways) to turn the page.
  static constexpr float kSwipe = 120;

  /// The game tiles in list order (they stay the caller's); shows the first page.
  void setTiles(std::vector<engine::Ref<engine::SceneObject>> tiles);
  /// Shows page `page` (0-based, clamped), forgetting a first tap.
  void showPage(int page);
  /// The page after, if there is one.
  void nextPage();
  /// The page before, if there is one.
  void previousPage();
  /// The page shown, 0-based.
  int page() const { return page_; }
  /// Pages of games: at least 1.
  int pageCount() const;
  /// A tap on a game tile: true when it is the second on that tile within kConfirm (open it);
  /// otherwise the tile is marked and the hint shown.
  bool confirmTap(engine::SceneObject& tile);
  /// True once the panel has been open for kSettle seconds.
  bool settled() const;

  /// The panel opens: taps are held off for a while and no game is marked.
  void onEnabled() override;
  /// Gives taps back once settled, lets a mark expire, and turns pages on swipes and keys.
  void onFrame() override;
  void listFields(engine::Fields& fields) override;

 private:
  void mark(engine::SceneObject* tile);
  void swipes();

  engine::Fresh<std::vector<engine::Ref<engine::SceneObject>>> tiles_;
  engine::Fresh<int> page_;
  engine::Fresh<engine::PanelSettle> settle_{engine::PanelSettle(kSettle)};
  engine::Fresh<engine::Ref<engine::SceneObject>> marked_;  // the tile waiting for its second tap
  engine::Fresh<double> markedAt_;
  engine::Fresh<std::map<int, engine::Vec2>> fingerStarts_;  // where each finger went down, in pixels
};
