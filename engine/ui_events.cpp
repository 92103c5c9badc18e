#include <algorithm>

#include "engine/ui.h"

#include "engine/engine.h"

namespace engine {

namespace {

// Buttons under `object` in draw order; a canvas below it is a canvas of its own and is skipped.
void collectButtons(SceneObject& object, bool isCanvasRoot, std::vector<Button*>& out) {
  if (!object.activeInHierarchy() || (!isCanvasRoot && object.getComponent<Canvas>())) return;
  for (Button* b : object.getComponents<Button>()) out.push_back(b);
  for (int i = 0; i < object.childCount(); ++i) collectButtons(*object.child(i), false, out);
}

}  // namespace

Button* UiEvents::hitTest(Vec2 pixels) const {
  // The buttons under the finger, from the engine's list of buttons (no walk over the scene),
  // then the topmost of them: on the canvas drawn last, and on it the last in hierarchy order.
  const std::vector<Canvas*> canvases = Canvas::inDrawOrder(engine());
  std::vector<std::optional<std::optional<Vec3>>> worldOn(canvases.size());  // the finger on each canvas
  Button* top = nullptr;
  size_t topCanvas = 0;
  for (Button* b : engine().findComponents<Button>()) {
    // Only interactable buttons on a shown canvas take (or stop) a touch.
    if (!b->interactable() || !b->isActiveAndEnabled() || b->object().destroyPending()) continue;
    const Canvas* canvas = Canvas::of(b->object());
    const auto shown = std::find(canvases.begin(), canvases.end(), canvas);
    if (shown == canvases.end()) continue;
    const size_t at = static_cast<size_t>(shown - canvases.begin());
    if (top && at < topCanvas) continue;
    const RectTransform* rect = b->object().getComponent<RectTransform>();
    if (!rect) continue;
    if (!worldOn[at]) worldOn[at] = canvases[at]->screenToWorld(pixels);
    const std::optional<Vec3>& world = *worldOn[at];
    if (!world || !rect->containsWorldPoint(*world)) continue;
    // Buttons come in order of addition: a later one of the same object is drawn above.
    if (!top || at > topCanvas || !engine().comesBefore(b->object(), top->object())) {
      top = b;
      topCanvas = at;
    }
  }
  return top;
}

std::vector<Button*> UiEvents::buttonsAcceptingPointer() const {
  std::vector<Button*> buttons;
  for (Canvas* canvas : Canvas::inDrawOrder(engine())) collectButtons(canvas->object(), true, buttons);
  std::erase_if(buttons, [](const Button* b) { return !b->acceptsPointer(); });
  return buttons;
}

void UiEvents::press(Button& button) {
  ++button.holders_;
  selected_ = Ref<SceneObject>(&button.object());
  button.onPress.invoke();
}

void UiEvents::release(Ref<Button> ref, bool click) {
  Button* b = ref.get();
  if (!b) return;
  if (b->holders_ > 0) --b->holders_;
  // Even a button hidden while held hears its release: a steering button must not stick.
  b->onRelease.invoke();
  b = ref.get();
  if (click && b && b->acceptsPointer()) {
    selected_ = Ref<SceneObject>(&b->object());
    b->onClick.invoke();
  }
}

void UiEvents::routeTouch(const Touch& touch) {
  auto it = fingers_.find(touch.fingerId);
  switch (touch.phase) {
    case TouchPhase::Began: {
      if (it != fingers_.end()) {
        release(it->second.button, false);
        fingers_.erase(it);
      }
      Button* hit = hitTest(touch.position);
      fingers_[touch.fingerId] = {Ref<Button>(hit), true};
      if (hit) press(*hit);
      break;
    }
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      // A finger already down before routing started presses nothing.
      if (it == fingers_.end()) fingers_[touch.fingerId] = {Ref<Button>(), true};
      else it->second.seen = true;
      break;
    case TouchPhase::Ended:
      if (it == fingers_.end()) {
        // Down and up within one frame: a whole tap.
        if (Button* hit = hitTest(touch.position)) {
          const Ref<Button> tapped(hit);
          press(*hit);
          release(tapped, hitTest(touch.position) == tapped.get());
        }
      } else {
        const Ref<Button> held = it->second.button;
        fingers_.erase(it);
        if (held) release(held, hitTest(touch.position) == held.get());
      }
      break;
    case TouchPhase::Canceled:
      if (it != fingers_.end()) {
        const Ref<Button> held = it->second.button;
        fingers_.erase(it);
        release(held, false);
      }
      break;
  }
}

void UiEvents::onFrameStart() {
  arrangeLayouts();
  std::erase_if(scriptedHolds_, [](const Ref<Button>& r) { return !r; });
  const std::vector<Touch> touches = engine().input().touches();
  for (auto& [finger, state] : fingers_) state.seen = false;
  for (const Touch& t : touches) routeTouch(t);
  releaseUnavailable();
  // A finger that vanished without ending is treated as cancelled.
  for (auto it = fingers_.begin(); it != fingers_.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    const Ref<Button> held = it->second.button;
    it = fingers_.erase(it);
    release(held, false);
  }
}

void UiEvents::releaseUnavailable() {
  // Collected first: release listeners may press or hide other buttons.
  std::vector<Ref<Button>> unavailable;
  auto gone = [](const Ref<Button>& r) { return r && !r->acceptsPointer(); };
  // The finger stays down but holds nothing: lifting it later clicks nothing either.
  for (auto& [finger, state] : fingers_)
    if (gone(state.button)) {
      unavailable.push_back(state.button);
      state.button.reset();
    }
  for (const Ref<Button>& r : scriptedHolds_)
    if (gone(r)) unavailable.push_back(r);
  std::erase_if(scriptedHolds_, gone);
  for (const Ref<Button>& r : unavailable) release(r, false);
}

void UiEvents::onAfterFrame() {
  arrangeLayouts();
  releaseUnavailable();
}

bool UiEvents::pressObject(SceneObject& object) {
  Button* b = object.getComponent<Button>();
  if (!b || !b->acceptsPointer()) return false;
  scriptedHolds_.emplace_back(b);
  press(*b);
  return true;
}

bool UiEvents::releaseObject(SceneObject& object) {
  for (auto it = scriptedHolds_.begin(); it != scriptedHolds_.end(); ++it) {
    const Button* b = it->get();
    if (b && &b->object() == &object) {
      const Ref<Button> held = *it;
      scriptedHolds_.erase(it);
      release(held, true);  // a scripted pointer is always over the object it names
      return true;
    }
  }
  return false;
}

bool UiEvents::clickObject(SceneObject& object) {
  if (!pressObject(object)) return false;
  releaseObject(object);
  return true;
}

bool UiEvents::scriptedPointer(ScriptedInput::Kind kind, const std::string& name) {
  SceneObject* target = engine().find(name);
  if (!target) return false;
  switch (kind) {
    case ScriptedInput::Kind::Press:
      pressObject(*target);
      break;
    case ScriptedInput::Kind::Release:
      releaseObject(*target);
      break;
    case ScriptedInput::Kind::Tap:
      clickObject(*target);
      break;
    default:
      return false;  // not a pointer action
  }
  return true;
}

void UiEvents::track(LayoutGroup& group) {
  const Ref<LayoutGroup> ref(group);
  if (std::find(layouts_.begin(), layouts_.end(), ref) == layouts_.end()) layouts_.push_back(ref);
}

void UiEvents::track(ScreenAnchor& anchor) {
  const Ref<ScreenAnchor> ref(anchor);
  if (std::find(anchors_.begin(), anchors_.end(), ref) == anchors_.end()) anchors_.push_back(ref);
}

void UiEvents::track(ViewAnchor& anchor) {
  const Ref<ViewAnchor> ref(anchor);
  if (std::find(viewAnchors_.begin(), viewAnchors_.end(), ref) == viewAnchors_.end()) viewAnchors_.push_back(ref);
}

namespace {
// Calls `place` on each live entry. Placing may track more (appended, placed from the next pass
// on) but nothing leaves the list meanwhile, so an index walk over the entries present at the
// start does what a walk over a copy would, without the copy.
template <class T>
void placeEach(std::vector<Ref<T>>& list, void (T::*place)()) {
  std::erase_if(list, [](const Ref<T>& r) { return !r; });
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i)
    if (T* t = list[i].get()) (t->*place)();
}
}  // namespace

void UiEvents::arrangeLayouts() {
  // Anchors first: a layout inside an anchored element then stacks at its new place.
  placeEach(anchors_, &ScreenAnchor::place);
  placeEach(viewAnchors_, &ViewAnchor::place);
  placeEach(layouts_, &LayoutGroup::arrange);
}

}  // namespace engine
