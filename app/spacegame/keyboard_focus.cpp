#include "app/spacegame/keyboard_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "content/back_buttons.h"
#include "game/extras/hold_button.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene_object.h"
#include "engine/ui.h"

namespace spacegame {

namespace {

// While this steering button takes taps, a flight is on: arrows and Space fly the rocket.
constexpr const char* kSteeringButton = "LeftButton";

std::optional<ScreenBox> boxOf(const engine::Button& button) {
  const engine::RectTransform* rect = button.object().getComponent<engine::RectTransform>();
  const engine::Canvas* canvas = engine::Canvas::of(button.object());
  if (!rect || !canvas) return std::nullopt;
  ScreenBox box{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
                {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
  for (const engine::Vec3& corner : rect->worldCorners()) {
    const auto pixel = canvas->worldToScreen(corner);
    if (!pixel) return std::nullopt;
    box.min = {std::min(box.min.x, pixel->x), std::min(box.min.y, pixel->y)};
    box.max = {std::max(box.max.x, pixel->x), std::max(box.max.y, pixel->y)};
  }
  return box;
}

struct Target {
  engine::SceneObject* object;
  engine::Vec2 centre;
  ScreenBox box;
};

// The buttons a key can reach, in reading order: top to bottom, then left to right.
std::vector<Target> targets(engine::Engine& game) {
  std::vector<Target> out;
  for (engine::Button* b : game.service<engine::UiEvents>().buttonsAcceptingPointer())
    if (const auto box = boxOf(*b))
      out.push_back({&b->object(), (box->min + box->max) * 0.5f, *box});
  std::stable_sort(out.begin(), out.end(), [](const Target& a, const Target& b) {
    constexpr float kRow = 40;  // pixels: buttons this close in height read as one row
    if (std::abs(a.centre.y - b.centre.y) > kRow) return a.centre.y > b.centre.y;
    return a.centre.x < b.centre.x;
  });
  return out;
}

bool accepts(engine::SceneObject* object) {
  if (!object) return false;
  const engine::Button* b = object->getComponent<engine::Button>();
  return b && b->acceptsPointer();
}

}  // namespace

engine::SceneObject* KeyboardFocus::focused(engine::Engine&) const {
  engine::SceneObject* object = focused_.get();
  return accepts(object) ? object : nullptr;
}

std::optional<ScreenBox> KeyboardFocus::ring(engine::Engine& game) const {
  engine::SceneObject* object = focused(game);
  if (!object) return std::nullopt;
  return boxOf(*object->getComponent<engine::Button>());
}

void KeyboardFocus::tab(engine::Engine& game, bool backwards) {
  const auto all = targets(game);
  if (all.empty()) return;
  const auto at = std::find_if(all.begin(), all.end(), [&](const Target& t) { return t.object == focused(game); });
  long i = at == all.end() ? (backwards ? 0 : -1) : at - all.begin();
  const long n = static_cast<long>(all.size());
  i = ((i + (backwards ? -1 : 1)) % n + n) % n;
  focused_ = engine::Ref<engine::SceneObject>(all[static_cast<size_t>(i)].object);
}

void KeyboardFocus::move(engine::Engine& game, engine::Vec2 direction) {
  const auto all = targets(game);
  if (all.empty()) return;
  engine::SceneObject* current = focused(game);
  const auto from = std::find_if(all.begin(), all.end(), [&](const Target& t) { return t.object == current; });
  if (from == all.end()) {
    focused_ = engine::Ref<engine::SceneObject>(all.front().object);  // the first key shows where focus is
    return;
  }
  // The nearest button that way; one off to the side counts as farther than one straight ahead.
  const Target* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const Target& t : all) {
    if (t.object == current) continue;
    const engine::Vec2 d = t.centre - from->centre;
    const float along = d.x * direction.x + d.y * direction.y;
    const float aside = std::abs(d.x * direction.y - d.y * direction.x);
    if (along <= 1) continue;
    const float score = along + 2 * aside;
    if (score < bestScore) {
      bestScore = score;
      best = &t;
    }
  }
  if (best) focused_ = engine::Ref<engine::SceneObject>(best->object);
}

void KeyboardFocus::afterFrame(engine::Engine& game) {
  const engine::Input& input = game.input();
  using engine::Key;
  auto& ui = game.service<engine::UiEvents>();
  if (input.typing()) return;  // Enter, Escape and Space belong to the field being typed in
  if (input.keyPressed(Key::Escape)) {
    for (const char* name : content::kBackButtons)
      if (engine::SceneObject* back = game.find(name); accepts(back)) {
        ui.clickObject(*back);
        break;
      }
    return;
  }
  const bool flying = accepts(game.find(kSteeringButton));  // the arrows and Space are the rocket's
  if (engine::SceneObject* held = held_.get();
      held && (input.keyReleased(Key::Enter) || input.keyReleased(Key::Space))) {
    ui.releaseObject(*held);
    held_ = {};
  }
  if (input.keyPressed(Key::Enter) || (!flying && input.keyPressed(Key::Space))) {
    engine::SceneObject* object = focused(game);
    if (object && object->getComponent<HoldButton>()) {
      // A button that acts only once held stays pressed for as long as the key is.
      if (!held_ && ui.pressObject(*object)) held_ = engine::Ref<engine::SceneObject>(object);
    } else if (object) {
      ui.clickObject(*object);
    } else if (!flying) {
      move(game, {0, 0});  // nothing in focus yet: the key shows where it is
    }
    return;
  }
  if (flying) return;
  if (input.keyPressed(Key::Left)) move(game, {-1, 0});
  if (input.keyPressed(Key::Right)) move(game, {1, 0});
  if (input.keyPressed(Key::Up)) move(game, {0, 1});
  if (input.keyPressed(Key::Down)) move(game, {0, -1});
}

}  // namespace spacegame
