/*
 * Works out where interface elements stand and whether they are drawn or take touches. Canvas
 * turns world points into screen pixels and back, and RectTransform gives each element its extent
 * around its pivot. The anchors and LayoutGroup register with UiEvents when created and then move
 * their objects: an anchor feeds the visible area through AnchorRule and applies only the change
 * since its last placement, while a layout group sets its children's positions afresh each time.
 * Lengths are held in canvas units and divided by kCanvasUnitsPerUnit before they reach a
 * transform.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/camera.h"
#include "engine/engine.h"

namespace engine {

namespace {

Vec2 screenCentre(Engine& engine) {
  const Screen& s = engine.screen();
  return {static_cast<float>(s.width) / 2, static_cast<float>(s.height) / 2};
}

}  // namespace

// ---- Canvas ----

Canvas* Canvas::of(const SceneObject& object) { return object.getComponentInParent<Canvas>(); }

std::vector<Canvas*> Canvas::inDrawOrder(Engine& engine) {
  std::vector<Canvas*> out = engine.findComponents<Canvas>();
  std::erase_if(out, [](const Canvas* c) { return !c->shown(); });
  engine.sortInHierarchyOrder(out);  // which the stable sort keeps among equal keys
  // The mode comes first in the key, so a world-space canvas with order 10, key (0, 10), still
  // lies below a screen-space one with order -5, key (1, -5).
  auto key = [](const Canvas* c) { return std::tuple(c->mode() == CanvasMode::ScreenSpace ? 1 : 0, c->sortOrder()); };
  std::stable_sort(out.begin(), out.end(), [&](const Canvas* a, const Canvas* b) { return key(a) < key(b); });
  return out;
}

void Canvas::setReferenceResolution(Vec2 resolution) {
  // Keeps the divisors in scaleFactor above zero. NaN fails the comparison and becomes 1 as well.
  referenceResolution_ = {resolution.x > 0 ? resolution.x : 1, resolution.y > 0 ? resolution.y : 1};
}

float Canvas::scaleFactor() const {
  if (mode_ == CanvasMode::WorldSpace || !attached()) return 1;
  const Screen& s = engine().screen();
  const float byWidth = static_cast<float>(s.width) / referenceResolution_.x;
  const float byHeight = static_cast<float>(s.height) / referenceResolution_.y;
  switch (scaleMode_) {
    case CanvasScale::MatchHeight:
      return byHeight;
    case CanvasScale::MatchWidth:
      return byWidth;
    case CanvasScale::FitTurning:
      // On a 720 x 1280 screen with the 1280 x 720 reference this gives min(720 / 720, 1280 /
      // 1280) = 1, where plain Fit would give 720 / 1280 = 0.5625. On a landscape screen the case
      // falls out to the Fit formula below.
      if (portrait())
        return std::min(static_cast<float>(s.width) / referenceResolution_.y,
                        static_cast<float>(s.height) / referenceResolution_.x);
      break;
    case CanvasScale::Fit:
      break;
  }
  return std::min(byWidth, byHeight);
}

bool Canvas::portrait() const {
  if (mode_ != CanvasMode::ScreenSpace || scaleMode_ != CanvasScale::FitTurning || !attached()) return false;
  const Screen& s = engine().screen();
  // A square screen counts as landscape.
  return s.height > s.width;
}

Vec2 Canvas::worldToCanvas(Vec3 world) const { return object().inverseTransformPoint(world).xy() * kCanvasUnitsPerUnit; }

Vec3 Canvas::canvasToWorld(Vec2 canvasPoint) const {
  return object().transformPoint(Vec3(canvasPoint / kCanvasUnitsPerUnit));
}

std::optional<Vec2> Canvas::worldToScreen(Vec3 world) const {
  // For example, on a 2560 x 1440 screen with the default reference the scale is 2, so a point one
  // local unit right of the canvas object is 100 canvas units out and lands at x = 1280 + 200 =
  // 1480.
  if (mode_ == CanvasMode::ScreenSpace) return screenCentre(engine()) + worldToCanvas(world) * scaleFactor();
  const Camera* camera = Camera::main(engine());
  if (!camera) return std::nullopt;
  return camera->worldToScreenPoint(world).xy();
}

std::optional<Vec3> Canvas::screenToWorld(Vec2 pixels) const {
  if (mode_ == CanvasMode::ScreenSpace) {
    const float scale = scaleFactor();
    // Refuses a zero scale, which a screen of no size gives, before it is used as a divisor.
    if (!(scale > 0)) return std::nullopt;
    return canvasToWorld((pixels - screenCentre(engine())) / scale);
  }
  const Camera* camera = Camera::main(engine());
  if (!camera || !(camera->pixelsPerUnit() > 0)) return std::nullopt;
  // The camera needs a distance to place the point at; the z difference puts it at the canvas
  // object's depth.
  const float depth = object().position().z - camera->object().position().z;
  return camera->screenToWorldPoint({pixels.x, pixels.y, depth});
}

// ---- RectTransform ----

RectTransform& RectTransform::on(SceneObject& object) {
  if (auto* r = object.getComponent<RectTransform>()) return *r;
  return object.addComponent<RectTransform>();
}

void RectTransform::setSize(Vec2 size) { size_ = {std::max(size.x, 0.0f), std::max(size.y, 0.0f)}; }

// The pivot is the local origin, so the corners lie around it: a 200 x 100 rectangle with pivot
// (0.5, 0) runs from (-1, 0) to (1, 1) in local units.
Vec2 RectTransform::localMin() const {
  return Vec2{-pivot_.x * size_.x, -pivot_.y * size_.y} / kCanvasUnitsPerUnit;
}

Vec2 RectTransform::localMax() const {
  return Vec2{(1 - pivot_.x) * size_.x, (1 - pivot_.y) * size_.y} / kCanvasUnitsPerUnit;
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
  const Vec2 lo = localMin(), hi = localMax();
  const SceneObject& o = object();
  return {o.transformPoint({lo.x, lo.y}), o.transformPoint({lo.x, hi.y}), o.transformPoint({hi.x, hi.y}),
          o.transformPoint({hi.x, lo.y})};
}

Vec2 RectTransform::worldSize() const {
  const Vec3 s = object().lossyScale();
  // The absolute value keeps the size positive for an element mirrored by a negative scale.
  return Vec2{size_.x * std::fabs(s.x), size_.y * std::fabs(s.y)} / kCanvasUnitsPerUnit;
}

bool RectTransform::containsWorldPoint(Vec3 world) const {
  const Vec3 s = object().lossyScale();
  if (s.x == 0 || s.y == 0) return false;  // a collapsed element covers nothing
  // Going into local space undoes rotation and scale, so a plain comparison against the two
  // corners is enough even for a turned element. Depth is dropped.
  const Vec2 p = object().inverseTransformPoint(world).xy();
  const Vec2 lo = localMin(), hi = localMax();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

// ---- graphics ----

bool Graphic::shown() const {
  if (!isActiveAndEnabled()) return false;
  const Canvas* c = canvas();
  return !c || c->shown();
}

void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : clamp01(amount); }

void Image::listFields(Fields& fields) { fields.show("fill", fillAmount_).show("color", color()); }

const std::string& Text::text() const {
  // Translation happens on reading, and only when the generation has changed since text_ was made.
  // A plain text has an empty message_ and is left alone.
  if (!message_.empty() && translatedAt_ != translation::generation()) {
    text_ = translation::translate(message_);
    translatedAt_ = translation::generation();
  }
  return text_;
}

void Text::setText(std::string text) {
  text_ = std::move(text);
  // Without this, text() would overwrite the plain text with the old message at the next language
  // change.
  message_.clear();
}

void Text::setMessage(std::string msgid) {
  message_ = std::move(msgid);
  // Marks text_ as stale so that the next text() translates the new message; this relies on the
  // current generation not being 0.
  translatedAt_ = 0;
  // text() skips empty messages, so the previous label would otherwise stay visible.
  if (message_.empty()) text_.clear();
}

void Text::listFields(Fields& fields) { fields.show("text", text()); }

void Button::listFields(Fields& fields) { fields.show("interactable", interactable_); }

void setPanelButtonsInteractable(SceneObject& panel, bool interactable) {
  // When the panel has no button of its own this is null, and every button found is switched.
  const Button* backdrop = panel.getComponent<Button>();
  for (Button* b : panel.getComponentsInChildren<Button>(true))
    if (b != backdrop) b->setInteractable(interactable);
}

void PanelSettle::open(SceneObject& panel, double now, double seconds) {
  openedAt_ = now;
  seconds_ = seconds;
  // Must be set before apply(), which derives the buttons' state from held_.
  held_ = true;
  apply(panel);
}

void PanelSettle::update(SceneObject& panel, double now) {
  // Acts once per opening. Opened at 10 for 0.5 seconds, the panel ignores updates until 10.5,
  // gives the taps back, and later calls return here.
  if (!held_ || !settled(now)) return;
  held_ = false;
  apply(panel);
}

// ---- buttons ----

void UiEvent::invoke() const {
  const std::vector<Listener> now = listeners_;  // a listener may rewire this very event
  // Empty listeners are skipped, since calling an empty std::function throws.
  for (const Listener& l : now)
    if (l) l();
}

// holders_ is left out and so starts at 0. A new field that copies should share has to be added to
// this list.
Button::Button(const Button& o)
    : ComponentOf<Button>(o), onClick(o.onClick), onPress(o.onPress), onRelease(o.onRelease),
      interactable_(o.interactable_) {}

void Button::onCreated() { engine().service<UiEvents>(); }

bool Button::acceptsPointer() const {
  // These tests repeat those in acceptsPointerOn so that the walk up the parents for a canvas is
  // spared when the button refuses anyway.
  if (!interactable_ || !isActiveAndEnabled() || object().destroyPending()) return false;
  return acceptsPointerOn(Canvas::of(object()));
}

bool Button::acceptsPointerOn(const Canvas* canvas) const {
  return interactable_ && isActiveAndEnabled() && !object().destroyPending() && canvas && canvas->shown();
}

// ---- layout ----

void LayoutGroup::onCreated() { engine().service<UiEvents>().track(*this); }

void ScreenAnchor::onCreated() { engine().service<UiEvents>().track(*this); }

void ViewAnchor::onCreated() { engine().service<UiEvents>().track(*this); }

void AnchorRule::setPortrait(Vec2 anchor, Vec2 place, float scale, Vec2 built) {
  portrait_ = true;
  portraitAnchor_ = anchor;
  portraitPlace_ = place;
  // applyAnchor later divides by the scale it applied, so it must not be 0.
  portraitScale_ = scale > 0 ? scale : 1;
  built_ = built;
}

// With anchor (1, 1), a 1280 x 720 reference and 1600 x 720 shown, the shift is (0.5 * 320, 0.5 *
// 0) = (160, 0), so the gap to the right edge stays the same. The centre, 0.5, gives no shift. An
// upright layout without a portrait place uses this landscape formula too.
Vec2 AnchorRule::shift(Vec2 shown, Vec2 reference, std::optional<Vec2> turned) const {
  if (turned && portrait_) {
    const Vec2 a = portraitAnchor_;
    // The first part carries the element from its built place to the portrait one; the rest keeps
    // its distance from the portrait anchor.
    return portraitPlace_ - built_ + Vec2{(a.x - 0.5f) * (shown.x - turned->x), (a.y - 0.5f) * (shown.y - turned->y)};
  }
  return {(anchor_.x - 0.5f) * (shown.x - reference.x), (anchor_.y - 0.5f) * (shown.y - reference.y)};
}

namespace {

// Moves and scales `object` from what was given so far (`applied`, `appliedScale`) to `shift`
// (in its parent's local units) and `scale`; true when it moved.
bool applyAnchor(SceneObject& object, Vec2 shift, float scale, Vec2& applied, float& appliedScale) {
  bool moved = false;
  if (scale != appliedScale) {
    // Multiplies by the ratio instead of assigning, so scaling done by others is kept: going from
    // 1 to 1.5 multiplies by 1.5, and going back divides it out again.
    const float by = scale / appliedScale;
    const Vec3 s = object.localScale();
    object.setLocalScale({s.x * by, s.y * by, s.z});
    appliedScale = scale;
    moved = true;
  }
  // Only the difference is added, so movement from elsewhere survives. With 0.5 applied and 0.8
  // wanted, the object moves by 0.3.
  const Vec2 step = shift - applied;
  if (step.x != 0 || step.y != 0) {
    object.setLocalPosition(object.localPosition() + Vec3{step.x, step.y, 0});
    applied = shift;
    moved = true;
  }
  return moved;
}

}  // namespace

Canvas* ScreenAnchor::findCanvas() {
  // Placed twice a frame, though the canvas above changes only with the chain of parents or a
  // component added or going.
  const Canvas* canvas = canvas_.get();
  const Engine& e = engine();
  // The counters start at ~0, which forces a search on the first call. Finding no canvas is not
  // remembered, so the search is repeated each time until there is one.
  if (!canvas || canvas->destroyPending() || canvasForMoves_ != e.hierarchyMoves() ||
      canvasForAdded_ != e.componentsAdded()) {
    canvas_ = Canvas::of(object());
    canvasForMoves_ = e.hierarchyMoves();
    canvasForAdded_ = e.componentsAdded();
  }
  return canvas_.get();
}

ScreenAnchor& ScreenAnchor::setPortrait(Vec2 anchor, Vec2 place, float scale) {
  // Takes back the shift given so far, which leaves the place in the reference layout even if the
  // anchor has already moved the element.
  const Vec2 built = object().localPosition().xy() * kCanvasUnitsPerUnit - applied_;
  rule_.setPortrait(anchor, place, scale, built);
  // The rule is not part of SettledFor, so place() would otherwise see an unchanged screen and
  // return early.
  settled_ = false;
  this->place();
  return *this;
}

void ScreenAnchor::place() {
  if (!isActiveAndEnabled()) return;
  const Canvas* canvas = findCanvas();
  if (!canvas || canvas->mode() != CanvasMode::ScreenSpace) return;
  // Where the last placement moved nothing, the same screen and canvas move nothing again.
  const Screen& s = engine().screen();
  const SettledFor now{canvas, s.width, s.height, canvas->referenceResolution(), canvas->scaleMode()};
  if (settled_ && now == settledFor_) return;
  settled_ = false;
  const float scale = canvas->scaleFactor();
  if (!(scale > 0)) return;
  // The screen measured in canvas units: 2560 x 1080 under Fit has scale 1.5 and shows about 1707
  // x 720.
  const Vec2 shown{static_cast<float>(s.width) / scale, static_cast<float>(s.height) / scale};
  const Vec2 reference = canvas->referenceResolution();
  const bool upright = canvas->portrait();
  const std::optional<Vec2> turned = upright ? std::optional<Vec2>(Vec2{reference.y, reference.x}) : std::nullopt;
  Vec2 applied = applied_ / kCanvasUnitsPerUnit;
  // applied_ is kept in canvas units while applyAnchor works in local units, hence the division
  // before the call and the multiplication after it.
  if (applyAnchor(object(), rule_.shift(shown, reference, turned) / kCanvasUnitsPerUnit, rule_.scale(upright), applied,
                  appliedScale_)) {
    applied_ = applied * kCanvasUnitsPerUnit;
  } else {
    // Reached only by a pass that moved nothing, so a screen change takes one pass to move and
    // another to settle.
    settled_ = true;
    settledFor_ = now;
  }
}

ViewAnchor& ViewAnchor::setPortrait(Vec2 anchor, Vec2 place, float scale) {
  // No unit conversion here, unlike ScreenAnchor: positions, place and applied_ are all in world
  // units.
  rule_.setPortrait(anchor, place, scale, object().localPosition().xy() - applied_);
  this->place();
  return *this;
}

void ViewAnchor::place() {
  if (!isActiveAndEnabled()) return;
  const Camera* camera = Camera::main(engine());
  if (!camera || !(camera->orthographicSize() > 0)) return;
  const float half = camera->orthographicSize();
  // With an orthographic size of 5 and 16:9 this is about 17.8 x 10; the turned view below keeps
  // the height and is 5.625 wide.
  const Vec2 reference{2 * half * referenceAspect_, 2 * half};
  const Vec2 shown{2 * camera->halfWidth(), 2 * camera->viewHalfHeight()};
  const Screen& s = engine().screen();
  const bool upright = s.height > s.width;
  const std::optional<Vec2> turned = upright ? std::optional<Vec2>(Vec2{2 * half / referenceAspect_, 2 * half}) : std::nullopt;
  applyAnchor(object(), rule_.shift(shown, reference, turned), rule_.scale(upright), applied_, appliedScale_);
}

void LayoutGroup::arrange() {
  if (!isActiveAndEnabled()) return;
  SceneObject& self = object();
  const RectTransform* box = self.getComponent<RectTransform>();
  // Without a rectangle both corners are zero, and the children stack from the object's own
  // origin.
  const Vec2 lo = box ? box->localMin() : Vec2{}, hi = box ? box->localMax() : Vec2{};
  const bool vertical = direction_ == LayoutDirection::Vertical;
  // The cursor runs along the stacking axis in this object's local units.
  float cursor = vertical ? hi.y - padding_ / kCanvasUnitsPerUnit : lo.x + padding_ / kCanvasUnitsPerUnit;
  const Vec2 centre = (lo + hi) / 2;
  if (centred_) {
    // The row's whole length first, so it can start where it ends up in the middle.
    float length = 0;
    int shown = 0;
    for (int i = 0; i < self.childCount(); ++i) {
      const SceneObject* child = self.child(i);
      // This skip must match the one in the placing loop, or the measured length would not fit the
      // row placed.
      if (!child->activeSelf() || child->destroyPending()) continue;
      const RectTransform* r = child->getComponent<RectTransform>();
      const Vec3 scale = child->localScale();
      // A child without a rectangle adds no length but still counts for the gaps.
      if (r) length += (vertical ? r->height() * std::fabs(scale.y) : r->width() * std::fabs(scale.x)) / kCanvasUnitsPerUnit;
      ++shown;
    }
    if (shown > 1) length += static_cast<float>(shown - 1) * spacing_ / kCanvasUnitsPerUnit;
    // Replaces the starting edge, so padding has no effect on a centred row. Three children 100
    // tall with spacing 20 measure 3.4 units, so the cursor starts 1.7 above the centre.
    cursor = vertical ? centre.y + length / 2 : centre.x - length / 2;
  }
  bool first = true;
  for (int i = 0; i < self.childCount(); ++i) {
    SceneObject* child = self.child(i);
    if (!child->activeSelf() || child->destroyPending()) continue;
    const RectTransform* r = child->getComponent<RectTransform>();
    const Vec3 scale = child->localScale();
    const Vec2 size = r ? Vec2{r->width() * std::fabs(scale.x), r->height() * std::fabs(scale.y)} / kCanvasUnitsPerUnit
                        : Vec2{};
    const Vec2 pivot = r ? r->pivot() : Vec2{0.5f, 0.5f};
    // The gap goes before every child but the first, so none trails the last one. Vertical rows
    // run downwards, hence the minus.
    if (!first) cursor += (vertical ? -spacing_ : spacing_) / kCanvasUnitsPerUnit;
    first = false;
    Vec3 at = child->localPosition();
    if (vertical) {
      // The cursor is at the child's top edge, while the position marks its pivot: a child 1 unit
      // high with pivot 0.5 goes 0.5 below the cursor.
      at.y = cursor - (1 - pivot.y) * size.y;
      // Offsets by the pivot so that the child's middle, not its pivot, lies on the centre line;
      // pivot 0 moves it back by half its width.
      at.x = centre.x + (pivot.x - 0.5f) * size.x;
      cursor -= size.y;
    } else {
      at.x = cursor + pivot.x * size.x;
      at.y = centre.y + (pivot.y - 0.5f) * size.y;
      cursor += size.x;
    }
    child->setLocalPosition(at);
  }
}

}  // namespace engine
