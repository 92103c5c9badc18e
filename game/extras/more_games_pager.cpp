/*
 * Shows a list of tiles one page at a time by switching them on and off, and lets a tap through
 * only when it is repeated. Arrows, keys and swipes all end in nextPage or previousPage, which
 * check settled before showPage redraws the page. confirmTap uses the same check and shares the
 * mark with showPage and onFrame, either of which can clear it. All timing uses the unscaled
 * clock.
 */
#include "game/extras/more_games_pager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene_object.h"

namespace {

// A marked tile stands a little larger than the others, as a thing picked up.
constexpr float kMarkedScale = 1.12f;

void lift(engine::SceneObject* tile, float scale) {
  if (tile) tile->setLocalScale({scale, scale, 1});
}

}  // namespace

void MoreGamesPager::setTiles(std::vector<engine::Ref<engine::SceneObject>> tiles) {
  tiles_ = std::move(tiles);
  showPage(0);
  settle_.apply(object());  // tiles made while the panel settles wait with the rest
}

int MoreGamesPager::pageCount() const {
  // perPage is a public field; the floor of 1 prevents a division by zero.
  const int per = std::max(1, perPage);
  // Rounds up: 13 tiles at 4 a page give (13 + 3) / 4 = 4 pages. No tiles give 0, raised to 1.
  return std::max(1, (static_cast<int>(tiles_.size()) + per - 1) / per);
}

void MoreGamesPager::showPage(int page) {
  page_ = std::clamp(page, 0, pageCount() - 1);
  const int per = std::max(1, perPage);
  // A tile's page comes from its index, so at 4 a page tiles 4 to 7 are on page 1. An empty
  // reference keeps its slot and shifts no other tile.
  for (size_t i = 0; i < tiles_.size(); ++i)
    if (engine::SceneObject* tile = tiles_[i].get()) tile->setActive(static_cast<int>(i) / per == page_);
  if (engine::Button* b = previousButton.get()) b->object().setActive(page_ > 0);
  if (engine::Button* b = nextButton.get()) b->object().setActive(page_ + 1 < pageCount());
  if (engine::Text* label = pageLabel.get()) {
    label->object().setActive(pageCount() > 1);
    label->setText(std::to_string(page_ + 1) + " / " + std::to_string(pageCount()));
  }
  // The marked tile may just have been hidden; without this, its next tap could count as the
  // second.
  mark(nullptr);
}

void MoreGamesPager::nextPage() {
  if (settled()) showPage(page_ + 1);
}

void MoreGamesPager::previousPage() {
  if (settled()) showPage(page_ - 1);
}

bool MoreGamesPager::settled() const { return settle_.settled(engine().time().unscaledTime()); }

bool MoreGamesPager::confirmTap(engine::SceneObject& tile) {
  // Returns before marking, so an early tap does not count as a first one either.
  if (!settled()) return false;
  const double now = engine().time().unscaledTime();
  // After a first tap at 10.0, one on the same tile at 11.5 opens it; at 12.5 it is a first tap
  // again. A tap on another tile moves the mark there.
  if (marked_.get() == &tile && now - markedAt_ <= kConfirm) {
    mark(nullptr);
    return true;
  }
  mark(&tile);
  markedAt_ = now;
  return false;
}

void MoreGamesPager::mark(engine::SceneObject* tile) {
  // The old tile is lowered before the new one is raised, so marking the same tile again leaves it
  // raised.
  lift(marked_.get(), 1);
  marked_ = engine::Ref<engine::SceneObject>(tile);
  lift(tile, kMarkedScale);
  if (engine::Text* h = hint.get()) h->object().setActive(tile != nullptr);
}

void MoreGamesPager::onEnabled() {
  const engine::Ref<MoreGamesPager> self(this);
  auto wire = [&self](engine::Button* arrow, void (MoreGamesPager::*turn)()) {
    if (!arrow) return;
    // Without this, each further opening would add another listener and one click would turn
    // several pages.
    arrow->onClick.removeAllListeners();
    arrow->onClick.addListener([self, turn] {
      if (MoreGamesPager* pager = self.get()) (pager->*turn)();
    });
  };
  wire(previousButton.get(), &MoreGamesPager::previousPage);
  wire(nextButton.get(), &MoreGamesPager::nextPage);
  settle_.open(object(), engine().time().unscaledTime(), kSettle);
  fingerStarts_.clear();
  mark(nullptr);
}

void MoreGamesPager::onFrame() {
  settle_.update(object(), engine().time().unscaledTime());
  // Strictly greater, matching the `<=` in confirmTap: at exactly kConfirm the mark still stands.
  if (marked_ && engine().time().unscaledTime() - markedAt_ > kConfirm) mark(nullptr);
  swipes();
  const engine::Input& input = engine().input();
  if (input.keyPressed(engine::Key::Right)) nextPage();
  if (input.keyPressed(engine::Key::Left)) previousPage();
}

void MoreGamesPager::swipes() {
  const engine::Canvas* canvas = engine::Canvas::of(object());
  const float pixelsPerUnit = canvas ? std::max(canvas->scaleFactor(), 1e-3f) : 1.0f;
  for (const engine::Touch& t : engine().input().touches()) {
    switch (t.phase) {
      case engine::TouchPhase::Began:
        // A finger that lands before the panel has settled is not recorded, so lifting it later
        // turns no page.
        if (settled()) fingerStarts_[t.fingerId] = t.position;
        break;
      case engine::TouchPhase::Ended: {
        const auto start = fingerStarts_.find(t.fingerId);
        if (start == fingerStarts_.end()) break;
        const engine::Vec2 moved = (t.position - start->second) / pixelsPerUnit;
        fingerStarts_.erase(start);
        // Movement is in canvas units here: at scale 2, 300 pixels across are 150 units and long
        // enough. With 80 units of vertical travel it still fails, as 150 is less than 160.
        if (std::abs(moved.x) < kSwipe || std::abs(moved.x) < 2 * std::abs(moved.y)) break;
        if (moved.x < 0) nextPage();
        else previousPage();
        break;
      }
      case engine::TouchPhase::Canceled: fingerStarts_.erase(t.fingerId); break;
      case engine::TouchPhase::Moved:
      case engine::TouchPhase::Stationary: break;
    }
  }
}

void MoreGamesPager::listFields(engine::Fields& fields) {
  fields.ref("previousButton", previousButton, engine::Wiring::Required)
      .ref("nextButton", nextButton, engine::Wiring::Required)
      .ref("pageLabel", pageLabel)
      .ref("hint", hint);
}
