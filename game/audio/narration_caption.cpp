#include "game/audio/narration_caption.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <optional>
#include <vector>

#include "game/audio/audio_players.h"
#include "game/audio/caption_cover.h"
#include "game/audio/caption_subject.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/preferences.h"
#include "engine/ui.h"
#include "save/preference_keys.h"

namespace {

constexpr float kScreenMargin = 16;  // canvas units the bubble keeps from the screen's edges
constexpr float kGuideGap = 90;  // canvas units between the guide's centre and the bubble's near edge

}  // namespace

bool NarrationCaption::showing() const {
  const engine::SceneObject* b = bubble.get();
  return b && b->activeSelf();
}

void NarrationCaption::hide() {
  placed_.reset();
  if (engine::SceneObject* b = bubble.get(); b && b->activeSelf()) b->setActive(false);
}

void NarrationCaption::onFrame() {
  SoundManager* player = soundManager ? soundManager.get() : audio_players::sound(engine());
  const engine::AudioSource* source = player ? player->audioSource() : nullptr;
  if (!source || engine().prefs().getInt(preference_keys::kCaptions, 1) != 1) {
    hide();
    return;
  }
  // A grown-ups' panel over the scene: the bubble waits behind it rather than covering it.
  const bool covered = engine().findComponent<CaptionCover>() != nullptr;

  // A new clip, or the same one started again, starts the bubble afresh.
  const std::shared_ptr<engine::AudioClip>& clip = source->clip();
  const bool restarted = source->time() + 1e-4f < lastTime_;
  if (clip != clip_ || restarted) {
    clip_ = clip;
    hadGuide_ = guideLeft_ = false;
  }
  lastTime_ = source->time();
  const bool sounding = source->isPlaying() || source->isPaused();
  const bool guideOut = player->guideSpeaking();
  if (guideOut && sounding) hadGuide_ = true;
  if (hadGuide_ && !guideOut) guideLeft_ = true;

  const auto line = clip ? lines.find(clip->name) : lines.end();
  if (line == lines.end() || !sounding || guideLeft_ || covered) {
    hide();
    return;
  }
  if (engine::Text* label = text.get(); label && label->message() != line->second) label->setMessage(line->second);
  place(guideOut ? player->speakingGuide() : nullptr);
  if (engine::SceneObject* b = bubble.get(); b && !b->activeSelf()) b->setActive(true);
}

namespace {

constexpr float kButtonWeight = 100;  // a button hidden is far worse than a label hidden
constexpr float kClearance = 12;      // canvas units kept clear around what the bubble avoids

// The rectangle an element covers on `canvas`, in that canvas's units; none when it is not on screen.
std::optional<NarrationCaption::Box> boxOn(const engine::Canvas& canvas, const engine::RectTransform& rect) {
  const engine::SceneObject& o = rect.object();
  const engine::Canvas* own = engine::Canvas::of(o);
  if (!own || !own->shown()) return std::nullopt;
  NarrationCaption::Box box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
  for (const engine::Vec3& corner : rect.worldCorners()) {
    const auto pixel = own->worldToScreen(corner);
    if (!pixel) return std::nullopt;
    const auto onCaption = canvas.screenToWorld(*pixel);
    if (!onCaption) return std::nullopt;
    const engine::Vec2 p = canvas.worldToCanvas(*onCaption);
    box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
    box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
  }
  return box;
}

// The rectangle a world sprite covers on `canvas` as `camera` shows it; none off screen.
std::optional<NarrationCaption::Box> spriteBoxOn(const engine::Canvas& canvas, const engine::Camera& camera,
                                                 const engine::SpriteRenderer& sprite) {
  if (!sprite.shown()) return std::nullopt;
  const engine::SceneObject& o = sprite.object();
  const engine::Vec2 half = sprite.size() * 0.5f;
  NarrationCaption::Box box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
  for (const engine::Vec2 corner : {engine::Vec2{-half.x, -half.y}, engine::Vec2{-half.x, half.y},
                                    engine::Vec2{half.x, half.y}, engine::Vec2{half.x, -half.y}}) {
    const engine::Vec3 pixel = camera.worldToScreenPoint(o.transformPoint(engine::Vec3(corner)));
    const auto onCaption = canvas.screenToWorld(pixel.xy());
    if (!onCaption) return std::nullopt;
    const engine::Vec2 p = canvas.worldToCanvas(*onCaption);
    box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
    box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
  }
  // Only what the screen shows of it counts.
  const engine::Screen& screen = canvas.engine().screen();
  const float factor = std::max(canvas.scaleFactor(), 1e-6f);
  const engine::Vec2 edge{static_cast<float>(screen.width) / factor * 0.5f, static_cast<float>(screen.height) / factor * 0.5f};
  box.min = {std::max(box.min.x, -edge.x), std::max(box.min.y, -edge.y)};
  box.max = {std::min(box.max.x, edge.x), std::min(box.max.y, edge.y)};
  if (box.min.x >= box.max.x || box.min.y >= box.max.y) return std::nullopt;
  return box;
}

float overlap(const NarrationCaption::Box& a, const NarrationCaption::Box& b) {
  const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
  const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

namespace {

uint64_t bits(float f) { return std::bit_cast<uint32_t>(f); }
uint64_t bits(engine::Vec2 v) { return bits(v.x) << 32 | bits(v.y); }
uint64_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }
// How a canvas turns its points into pixels, besides its placement and the screen's size.
uint64_t settingsOf(const engine::Canvas& canvas) {
  return static_cast<uint64_t>(canvas.mode()) << 8 | static_cast<uint64_t>(canvas.scaleMode());
}

}  // namespace

const std::vector<std::pair<NarrationCaption::Box, float>>& NarrationCaption::keepOut(const engine::Canvas& canvas) {
  engine::Engine& e = engine();
  bool changed = false;
  // The objects that can count, active or not (activity is read below): listed again only when
  // components come or go or another scene comes in.
  if (consideredAdded_ != e.componentsAdded() || consideredDestroyed_ != e.componentsDestroyed() ||
      consideredScene_ != e.activeScene()) {
    std::vector<engine::SceneObject*> objects;
    const auto add = [&](engine::Component& c) { objects.push_back(&c.object()); };
    e.forEachComponent<CaptionSubject>(true, add);
    e.forEachComponent<engine::Button>(true, add);
    e.forEachComponent<engine::Text>(true, add);
    std::sort(objects.begin(), objects.end());
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    considered_.clear();
    considered_.reserve(objects.size());
    for (engine::SceneObject* o : objects) considered_.emplace_back().object = engine::Ref<engine::SceneObject>(o);
    consideredAdded_ = e.componentsAdded();
    consideredDestroyed_ = e.componentsDestroyed();
    consideredScene_ = e.activeScene();
    orderFor_ = ~0ull;
    changed = true;
  }
  // Every rectangle is measured on the bubble's canvas and screen: when they change, all of them.
  const engine::SceneObject* own = bubble.get();
  const engine::Screen& screen = e.screen();
  const std::array<uint64_t, 7> measuredOn{
      address(own), static_cast<uint64_t>(static_cast<uint32_t>(screen.width)) << 32 | static_cast<uint32_t>(screen.height),
      address(&canvas), canvas.object().transformVersion(), settingsOf(canvas), bits(canvas.referenceResolution()), 1};
  if (measuredOn != keepOutFor_) {
    keepOutFor_ = measuredOn;
    for (Considered& c : considered_) c.words.fill(~0ull);
  }
  const bool worldCanvas = canvas.mode() == engine::CanvasMode::WorldSpace;
  std::optional<const engine::Camera*> camera;  // looked up once, when a rectangle goes through it
  bool keptChanged = false;
  for (Considered& c : considered_) {
    const engine::SceneObject* object = c.object.get();
    Words words{};  // all 0: it counts for nothing
    float weight = 0;
    bool talks = false;
    const engine::RectTransform* rect = nullptr;
    if (object && object->activeInHierarchy() && !(own && (object == own || object->isChildOf(*own)))) {
      const engine::SceneObject& o = *object;
      rect = o.getComponent<engine::RectTransform>();
      // Its canvas stands while the objects keep their parents (and their components, or the list is new).
      const engine::Canvas* on = nullptr;
      if (rect) {
        on = c.canvas.get();
        if (c.canvasFor != e.hierarchyMoves() || (on && on->destroyPending())) {
          engine::Canvas* found = engine::Canvas::of(o);
          c.canvas = engine::Ref<engine::Canvas>(found);
          c.canvasFor = e.hierarchyMoves();
          on = found;
        }
      }
      const engine::SpriteRenderer* sprite = nullptr;
      if (talksAbout(o)) {
        // What the line names is kept clear as a button is.
        talks = true;
        weight = kButtonWeight;
        if (!rect) sprite = o.getComponent<engine::SpriteRenderer>();
      } else if (!rect) {
        // Counts for nothing without a rectangle.
      } else if (const auto* button = o.getComponent<engine::Button>(); button && button->acceptsPointerOn(on)) {
        weight = kButtonWeight;
      } else if (const auto* label = o.getComponent<engine::Text>(); label && label->isActiveAndEnabled() &&
                                                                     !label->text().empty()) {
        weight = 1;  // names, prices, the badge's title: what a line may talk about
      }
      // What is on no shown canvas, or a sprite not drawn, covers nothing wherever it moves.
      if (sprite && !camera) camera = engine::Camera::main(e);
      if (weight > 0 && (rect ? on && on->shown() : sprite && sprite->shown() && *camera)) {
        words[0] = address(&o);
        words[1] = o.transformVersion();
        words[2] = (talks ? 4u : 0u) | (weight == kButtonWeight ? 2u : 0u) | (rect ? 1u : 0u);
        words[3] = rect ? bits(rect->size()) : bits(sprite->size());
        words[4] = rect ? bits(rect->pivot()) : 0;
        words[5] = address(on);
        words[6] = on ? settingsOf(*on) : 0;
        words[7] = on ? bits(on->referenceResolution()) : 0;
        if (sprite || worldCanvas || on->mode() == engine::CanvasMode::WorldSpace) {
          if (!camera) camera = engine::Camera::main(e);
          words[8] = address(*camera);
          words[9] = *camera ? (*camera)->object().transformVersion() : 0;
          words[10] = *camera ? bits((*camera)->viewHalfHeight()) : 0;
        }
      }
    }
    if (words == c.words) continue;
    c.words = words;
    const bool wasKept = c.kept.has_value();
    c.kept.reset();
    if (words[0] != 0) {
      if (auto box = talks ? boxOfObject(*object) : boxOn(canvas, *rect)) {
        box->min = box->min - engine::Vec2{kClearance, kClearance};
        box->max = box->max + engine::Vec2{kClearance, kClearance};
        c.kept = std::pair{*box, weight};
      }
    }
    keptChanged |= wasKept != c.kept.has_value();
    changed = true;
  }
  // In the scene's order, so the costs add up the same whatever order the objects came in.
  if (keptChanged || orderFor_ != e.hierarchyMoves()) {
    std::vector<engine::SceneObject*> kept;
    for (const Considered& c : considered_)
      if (c.kept) kept.push_back(c.object.get());
    e.sortInHierarchyOrder(kept);
    order_.clear();
    for (const engine::SceneObject* o : kept)
      order_.push_back(static_cast<size_t>(
          std::lower_bound(considered_.begin(), considered_.end(), o,
                           [](const Considered& c, const engine::SceneObject* x) { return c.object.get() < x; }) -
          considered_.begin()));
    orderFor_ = e.hierarchyMoves();
    changed = true;
  }
  if (changed) {
    keepOut_.clear();
    for (size_t i : order_) keepOut_.push_back(*considered_[i].kept);
    ++keepOutGeneration_;
  }
  return keepOut_;
}

void NarrationCaption::place(const engine::SceneObject* guide) {
  engine::SceneObject* b = bubble.get();
  const engine::Canvas* canvas = b ? engine::Canvas::of(*b) : nullptr;
  if (!canvas) return;
  // The part of the canvas the screen shows, whatever its shape.
  const engine::Screen& screen = engine().screen();
  const float factor = std::max(canvas->scaleFactor(), 1e-6f);
  const float halfW = static_cast<float>(screen.width) / factor * 0.5f;
  const float halfH = static_cast<float>(screen.height) / factor * 0.5f;
  std::optional<engine::Vec2> guideAt;
  if (const engine::Camera* camera = guide ? engine::Camera::main(engine()) : nullptr) {
    const engine::Vec3 pixel = camera->worldToScreenPoint(guide->position());
    if (auto onCanvas = canvas->screenToWorld(pixel.xy())) guideAt = canvas->worldToCanvas(*onCanvas);
  }
  const auto& avoid = keepOut(*canvas);
  // The same rectangles, screen, guide and last place choose the same place again.
  placeWordsNow_.assign({keepOutGeneration_, bits(halfW) << 32 | bits(halfH), guideAt ? 1u : 0u,
                         guideAt ? bits(*guideAt) : 0, placed_ ? 1u : 0u, placed_ ? bits(placed_->at) : 0,
                         placed_ ? bits(placed_->scale) : 0, bits(bubbleWidth) << 32 | bits(bubbleHeight)});
  if (placeWordsNow_ == placeWords_) {
    placed_ = chosen_;
    b->setLocalScale({chosen_.scale, chosen_.scale, 1});
    b->setPosition(canvas->canvasToWorld(chosen_.at));
    return;
  }

  struct Choice {
    engine::Vec2 at;
    float scale, cost;
  };
  // The best place for the bubble at `scale`: beside the guide first (over its head, under it,
  // on its open side), then the screen's edges, then anywhere on a grid.
  const auto choose = [&](float scale) {
    const float w = bubbleWidth * scale, h = bubbleHeight * scale;
    const float reachX = std::max(0.0f, halfW - kScreenMargin - w * 0.5f);
    const float reachY = std::max(0.0f, halfH - kScreenMargin - h * 0.5f);
    const auto onScreen = [&](engine::Vec2 at) {
      return engine::Vec2{std::clamp(at.x, -reachX, reachX), std::clamp(at.y, -reachY, reachY)};
    };
    const auto cost = [&](engine::Vec2 at) {
      const Box box{at - engine::Vec2{w * 0.5f, h * 0.5f}, at + engine::Vec2{w * 0.5f, h * 0.5f}};
      float c = 0;
      for (const auto& [other, weight] : avoid) c += weight * overlap(box, other);
      return c;
    };
    std::vector<engine::Vec2> candidates;
    // A bubble that stands clear stays there while read; with the guide out it goes with the guide.
    if (placed_ && placed_->scale == scale && !guideAt) candidates.push_back(onScreen(placed_->at));
    if (guideAt) {
      const float up = guideAt->y <= 0 ? 1.0f : -1.0f, side = guideAt->x <= 0 ? 1.0f : -1.0f;
      const float dy = kGuideGap + h * 0.5f, dx = kGuideGap + w * 0.5f;
      for (engine::Vec2 d : {engine::Vec2{0, up * dy}, engine::Vec2{0, -up * dy}, engine::Vec2{side * dx, 0},
                             engine::Vec2{side * dx, up * dy}})
        candidates.push_back(onScreen(*guideAt + d));
    }
    for (engine::Vec2 edge : {engine::Vec2{0, -1}, engine::Vec2{0, 1}, engine::Vec2{-1, -1}, engine::Vec2{1, -1},
                              engine::Vec2{-1, 1}, engine::Vec2{1, 1}, engine::Vec2{-1, 0}, engine::Vec2{1, 0}})
      candidates.push_back(onScreen({edge.x * halfW, edge.y * halfH}));
    constexpr int kSteps = 9;
    for (int row = 0; row < kSteps; ++row)
      for (int column = 0; column < kSteps; ++column)
        candidates.push_back(onScreen({reachX * (2.0f * static_cast<float>(column) / (kSteps - 1) - 1),
                                       reachY * (2.0f * static_cast<float>(row) / (kSteps - 1) - 1)}));
    Choice best{candidates.front(), scale, cost(candidates.front())};
    for (engine::Vec2 at : candidates) {
      if (best.cost <= 0) break;
      if (const float c = cost(at); c < best.cost) best = {at, scale, c};
    }
    return best;
  };
  // Full size where it can stand clear; a smaller bubble on a crowded screen.
  Choice best = choose(1.0f);
  for (float scale : {0.8f, 0.65f}) {
    if (best.cost <= 0) break;
    if (const Choice smaller = choose(scale); smaller.cost < best.cost) best = smaller;
  }
  placed_ = Placed{best.at, best.scale};
  chosen_ = *placed_;
  placeWords_.swap(placeWordsNow_);
  b->setLocalScale({best.scale, best.scale, 1});
  b->setPosition(canvas->canvasToWorld(best.at));
}

std::optional<NarrationCaption::Box> NarrationCaption::bubbleBox() const {
  const engine::SceneObject* b = bubble.get();
  const engine::Canvas* canvas = b ? engine::Canvas::of(*b) : nullptr;
  const auto* rect = b ? b->getComponent<engine::RectTransform>() : nullptr;
  if (!canvas || !rect || !b->activeInHierarchy()) return std::nullopt;
  return boxOn(*canvas, *rect);
}

std::optional<NarrationCaption::Box> NarrationCaption::boxOf(const engine::RectTransform& rect) const {
  const engine::SceneObject* b = bubble.get();
  const engine::Canvas* canvas = b ? engine::Canvas::of(*b) : nullptr;
  if (!canvas) return std::nullopt;
  return boxOn(*canvas, rect);
}

std::optional<NarrationCaption::Box> NarrationCaption::boxOfObject(const engine::SceneObject& object) const {
  if (const auto* rect = object.getComponent<engine::RectTransform>()) return boxOf(*rect);
  const engine::SceneObject* b = bubble.get();
  const engine::Canvas* canvas = b ? engine::Canvas::of(*b) : nullptr;
  const auto* sprite = object.getComponent<engine::SpriteRenderer>();
  const engine::Camera* camera = canvas && sprite ? engine::Camera::main(engine()) : nullptr;
  if (!camera) return std::nullopt;
  return spriteBoxOn(*canvas, *camera, *sprite);
}

bool NarrationCaption::talksAbout(const engine::SceneObject& object) const {
  const auto* subject = object.getComponent<CaptionSubject>();
  return subject && clip_ && object.activeInHierarchy() && subject->talksAbout(clip_->name);
}

void NarrationCaption::listFields(engine::Fields& fields) {
  fields.ref("soundManager", soundManager)  // empty: the one on "Sound"
      .ref("bubble", bubble, engine::Wiring::Required)
      .ref("text", text, engine::Wiring::Required);
}
