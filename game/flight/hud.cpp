/*
 * Moves the flight's HUD and fits parts of it to the screen. UIManager turns each show or hide
 * request into a tween through Slide or GrowPanel, and the tween's completion call does the last
 * step: making a button usable or switching an element off. These tweens ignore the time scale,
 * because GameManager opens its panels around the moment it sets the scale to 0. Blink and
 * SetUIForScreen work apart from UIManager: the first alternates two sprites on a timer, the
 * second computes a corner position from the main camera's view.
 */
#include "game/flight/hud.h"

#include "game/flight/child_layout.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace {

constexpr float kSlideSeconds = 0.65f;
constexpr float kPanelGrowSeconds = 0.4f;
constexpr float kPanelShrinkSeconds = 0.2f;
constexpr float kFlashSeconds = 0.3f;
constexpr float kCanvasUnitsPerHalfWorldUnit = 200;  // 100 canvas units per world unit, halved

void setHudInteractable(engine::SceneObject* element, bool on) {
  if (!element) return;
  if (auto* button = element->getComponent<engine::Button>()) button->setInteractable(on);
}

void setHudActive(engine::SceneObject* element, bool on) {
  if (element) element->setActive(on);
}

// A blinking sprite is either a world sprite or a HUD image.
void showSprite(engine::SceneObject* holder, bool shown) {
  if (!holder) return;
  if (auto* sprite = holder->getComponent<engine::SpriteRenderer>())
    sprite->setEnabled(shown);
  else if (auto* image = holder->getComponent<engine::Image>())
    image->setEnabled(shown);
}

}  // namespace

// ---- UIManager ----

void UIManager::onFirstActive() { SetInGameUI(true); }

// An element without a positions component or without the wanted marker stays where it is, and its
// arrival step does not run either: a button is then not made usable, and a hidden element is not
// switched off.
void UIManager::Slide(engine::SceneObject* element, bool toFinal, Arrival arrival) {
  if (!element) return;
  const auto* places = element->getComponent<UIElementsAnimationPositions>();
  const engine::SceneObject* marker = places ? (toFinal ? places->finalPosition : places->startPosition).get() : nullptr;
  if (!marker) return;
  // The marker's position is read once, when the slide starts; a marker that moves later does not
  // change the target.
  const engine::Vec3 to = marker->position();
  engine::TweenParams params{.time = kSlideSeconds, .ease = engine::Ease::Linear, .ignoreTimeScale = true};
  // The arrival step hangs on the tween's end, so a button cannot be pressed on its way in and an
  // element stays visible on its way out.
  if (arrival == Arrival::Activate)
    params.onComplete = engine::tween::call(*this, &UIManager::ActivateButtonCollider, *element);
  else if (arrival == Arrival::Disable)
    params.onComplete = engine::tween::call(*this, &UIManager::DisableUIElement, *element);
  engine::tween::moveTo(*element, {.x = to.x, .y = to.y, .z = to.z}, std::move(params));
}

void UIManager::SetInGameUI(bool status) {
  if (status) {
    // Hiding ends with these objects switched off, so they must be active again before they slide
    // in. The two steering buttons do not slide; they appear and vanish at once.
    for (auto* element : {ingameMenuTopPanel.get(), ingameMenuPauseButton.get(), ingameMiniMapButton.get(),
                          ingameTurboButton.get(), left.get(), right.get()})
      setHudActive(element, true);
    Slide(ingameMenuTopPanel.get(), true, Arrival::None);
    Slide(ingameTurboButton.get(), true, Arrival::Activate);
    Slide(ingameMiniMapButton.get(), true, Arrival::Activate);
    Slide(ingameMenuPauseButton.get(), true, Arrival::Activate);
  } else {
    // The buttons are locked before the slide out begins, otherwise they could still be pressed
    // during its 0.65 s.
    setHudInteractable(ingameMenuPauseButton.get(), false);
    setHudInteractable(ingameTurboButton.get(), false);
    setHudInteractable(ingameMiniMapButton.get(), false);
    setHudActive(left.get(), false);
    setHudActive(right.get(), false);
    for (auto* element : {ingameMenuTopPanel.get(), ingameTurboButton.get(), ingameMiniMapButton.get(),
                          ingameMenuPauseButton.get()})
      Slide(element, false, Arrival::Disable);
  }
}

void UIManager::SetMiniMapUI(bool status) {
  engine::SceneObject* close = miniMapMenuCloseButton.get();
  if (status) {
    setHudActive(close, true);
    Slide(close, true, Arrival::Activate);
  } else {
    Slide(close, false, Arrival::Disable);
  }
}

void UIManager::GrowPanel(engine::SceneObject* panel, bool status) {
  if (!panel) return;
  if (status) {
    panel->setActive(true);
    // A hidden panel rests at 0 on x and y; its z scale keeps the size it grows to.
    const float size = panel->localScale().z;
    // With a resting scale of (0, 0, 1.2) the panel grows to 1.2 on x and y.
    engine::tween::scaleTo(*panel, {.x = size, .y = size},
                           {.time = kPanelGrowSeconds, .ease = engine::Ease::Linear, .ignoreTimeScale = true});
  } else {
    // z is left out on purpose: it holds the size for the next opening, and shrinking it to 0
    // would make the panel grow to nothing. The panel is switched off only at the end, so the
    // shrinking can be seen.
    engine::tween::scaleTo(*panel, {.x = 0.0f, .y = 0.0f},
                           {.time = kPanelShrinkSeconds,
                            .ease = engine::Ease::Linear,
                            .ignoreTimeScale = true,
                            .onComplete = engine::tween::call(*this, &UIManager::DisableUIElement, *panel)});
  }
}

void UIManager::SetPausePanel(bool status) { GrowPanel(pausePanel.get(), status); }

void UIManager::SetGameOverPanel(bool status) { GrowPanel(gameOverPanel.get(), status); }

// No collider is touched here, whatever the name says; the Button component's interactable flag is
// set.
void UIManager::ActivateButtonCollider(engine::SceneObject& element) { setHudInteractable(&element, true); }

void UIManager::DisableUIElement(engine::SceneObject& element) { element.setActive(false); }

void UIManager::listFields(engine::Fields& fields) {
  fields.ref("ingameMenuTopPanel", ingameMenuTopPanel, engine::Wiring::Required)
      .ref("ingameMenuPauseButton", ingameMenuPauseButton, engine::Wiring::Required)
      .ref("ingameMiniMapButton", ingameMiniMapButton, engine::Wiring::Required)
      .ref("ingameTurboButton", ingameTurboButton, engine::Wiring::Required)
      .ref("left", left, engine::Wiring::Required)
      .ref("right", right, engine::Wiring::Required)
      .ref("miniMapMenuCloseButton", miniMapMenuCloseButton, engine::Wiring::Required)
      .ref("pausePanel", pausePanel, engine::Wiring::Required)
      .ref("gameOverPanel", gameOverPanel, engine::Wiring::Required)
      .ref("gameOverCoinText", gameOverCoinText, engine::Wiring::Required);
}

// ---- Blink ----

void Blink::onFrame() {
  if (!startBlink) return;
  timer += engine().time().deltaTime();
  engine::SceneObject* flash = object().child(BlinkChild::Flash);
  // With blinkSpeed = 1 the flash shows once the timer passes 1 s and goes once it passes 1.3 s.
  // Both tests can hold in one long frame, for example from 0.9 to 1.4; the flash is then switched
  // on and off again without being seen.
  if (timer > blinkSpeed) {
    showSprite(flash, true);
    if (disableOG) showSprite(&object(), false);
  }
  if (timer > blinkSpeed + kFlashSeconds) {
    showSprite(flash, false);
    if (disableOG) showSprite(&object(), true);
    // The overshoot is dropped, not carried over, so a cycle lasts slightly longer than blinkSpeed
    // + 0.3 s.
    timer = 0;
  }
}

// The timer is not reset, so blinking goes on from the point of the cycle where it was stopped.
void Blink::StartBlink() { startBlink = true; }

void Blink::StoptBlink() {
  startBlink = false;
  // A stop can fall into the flash phase, when the own sprite is hidden. onFrame no longer runs
  // the cycle after that, so the sprite has to be brought back here.
  if (disableOG) {
    showSprite(object().child(BlinkChild::Flash), false);
    showSprite(&object(), true);
  }
}

// ---- SetUIForScreen ----

void SetUIForScreen::onCreated() {
  // setImage works from these two fields, so they must be filled before the call.
  screen_width = static_cast<float>(engine().screen().width);
  screen_height = static_cast<float>(engine().screen().height);
  setImage(setPosition);
}

void SetUIForScreen::setImage(Position position) {
  const engine::Camera* view = engine::Camera::main(engine());
  if (!view) return;
  // This is the world position of the screen's top right corner. The formulas below use -c and -d
  // for the left and bottom edges, which holds while the camera looks at x = 0, y = 0.
  const engine::Vec3 corner = view->screenToWorldPoint({screen_width, screen_height, view->nearClipPlane()});
  const float c = corner.x, d = corner.y;

  engine::SceneObject* element = &object();
  if (position == Position::upLeft && object().name() == "AquaCanvas")
    if (engine::SceneObject* anchored = object().child(AquaCanvasChild::Anchored)) element = anchored;
  const auto* rect = element->getComponent<engine::RectTransform>();
  // Without a RectTransform the size counts as zero, and the element's own position lands exactly
  // at the inset.
  const engine::Vec2 size = rect ? rect->size() : engine::Vec2{};
  const float halfW = size.x / kCanvasUnitsPerHalfWorldUnit, halfH = size.y / kCanvasUnitsPerHalfWorldUnit;

  // Half the size is added to the inset so that the edge of a centred element, not its middle,
  // keeps the distance. With c = 9, a width of 150 canvas units (halfW = 0.75) and distanceX =
  // 0.25, x is -8 on the left and 8 on the right.
  switch (position) {
    case Position::upLeft:
      element->setPosition({distanceX + halfW - c, d - halfH - distanceY, 0});
      break;
    case Position::downLeft:
      element->setPosition({distanceX + halfW - c, halfH - d + distanceY, 0});
      break;
    case Position::upRight:
      element->setPosition({c - halfW - distanceX, d - halfH - distanceY, 0});
      // The child is handed over after the panel has been placed, so it has already been carried
      // along to the corner.
      if (object().name() == "CoinPanel")
        if (engine::SceneObject* moved = object().child(CoinPanelChild::Detached)) moved->setParent(object().parent(), true);
      break;
    case Position::downRight:
      element->setPosition({c - halfW - distanceX, halfH - d + distanceY, 0});
      break;
  }
}

void UIElementsAnimationPositions::listFields(engine::Fields& fields) {
  fields.ref("startPosition", startPosition, engine::Wiring::Required)
      .ref("finalPosition", finalPosition, engine::Wiring::Required);
}
