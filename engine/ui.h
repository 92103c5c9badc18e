#pragma once
// User-interface models: canvases, rectangles, images, text labels, buttons, layout
// containers, and the routing of touches to buttons. Everything runs headless; the window
// front end only reads these components to draw them.
//
// Elements are ordinary scene objects under a Canvas; an element's world position is its
// pivot point, and its RectTransform gives its size in canvas units.
//
// Canvas units:
//  - Everywhere, 100 canvas units make one local unit of the element's own transform, so an
//    element measures size / 100 * lossyScale in the world.
//  - A world-space canvas is drawn in the world through the main camera.
//  - A screen-space canvas stands for the screen: a point's canvas coordinates are its place
//    relative to the canvas object, in canvas units, so the canvas object's own placement does
//    not matter. Canvas (0, 0) is the screen's centre and one canvas unit is scaleFactor()
//    pixels, worked out from the reference resolution (1280 x 720 unless set): Fit takes the
//    smaller of width / 1280 and height / 720 so the whole reference area shows on any
//    screen; FitTurning does the same on a landscape screen and, on a portrait one (taller
//    than wide), fits the reference turned on its side (720 x 1280), so an upright phone gets
//    elements as big as a landscape one and the elements' ScreenAnchors give their portrait
//    places; MatchHeight takes height / 720; MatchWidth takes width / 1280.
//
// Draw order (later is on top): world-space canvases, then screen-space canvases; within each,
// by sort order, then by place in the hierarchy; within a canvas, by place in the hierarchy
// (parents before children, earlier siblings first). A canvas inside another canvas is a
// canvas of its own.
//
// Pointer routing (UiEvents): a touch presses the topmost *interactable* button under it;
// images, labels and buttons that are not interactable never stop a touch from reaching an
// interactable button below them.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/art.h"
#include "engine/component.h"
#include "engine/input_script.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/service.h"
#include "engine/translation.h"

namespace engine {

class Camera;

/// Canvas units in one local unit of an element's transform (and so in one world unit at scale 1).
inline constexpr float kCanvasUnitsPerUnit = 100;

// ---------------------------------------------------------------------------------------
// Canvases and rectangles

enum class CanvasMode { ScreenSpace, WorldSpace };

/// How a screen-space canvas turns its reference resolution into pixels per canvas unit.
enum class CanvasScale { Fit, FitTurning, MatchHeight, MatchWidth };

/// The root of a set of interface elements; drawn while active and enabled.
class Canvas : public ComponentOf<Canvas> {
 public:
  Canvas() = default;
  /// A canvas drawn in `mode`.
  explicit Canvas(CanvasMode mode) : mode_(mode) {}

  /// The nearest canvas on `object` or one of its parents, or null.
  static Canvas* of(const SceneObject& object);
  /// Every canvas that is shown (active and enabled), bottom first.
  static std::vector<Canvas*> inDrawOrder(Engine& engine);

  /// Screen space (over everything, in pixels) or world space (in the world, through the camera).
  CanvasMode mode() const { return mode_; }
  /// Sets how the canvas is drawn.
  void setMode(CanvasMode mode) { mode_ = mode; }
  /// Order among canvases of the same mode: higher is drawn later (on top).
  int sortOrder() const { return sortOrder_; }
  /// Sets the order among canvases.
  void setSortOrder(int order) { sortOrder_ = order; }
  /// The screen size the layout was made for, in canvas units (screen space).
  Vec2 referenceResolution() const { return referenceResolution_; }
  /// Sets the reference resolution (values <= 0 count as 1).
  void setReferenceResolution(Vec2 resolution);
  /// How the reference resolution becomes the scale (screen space).
  CanvasScale scaleMode() const { return scaleMode_; }
  /// Sets how the scale is worked out.
  void setScaleMode(CanvasScale mode) { scaleMode_ = mode; }
  /// Screen pixels per canvas unit of a screen-space canvas on the current screen (1 for world space).
  float scaleFactor() const;
  /// True when the layout stands upright now: a FitTurning screen-space canvas on a screen taller than wide.
  bool portrait() const;

  /// True while the canvas is drawn and takes touches: active and enabled.
  bool shown() const { return isActiveAndEnabled(); }
  /// The screen pixel of a world point on this canvas; none for world space without a main camera.
  std::optional<Vec2> worldToScreen(Vec3 world) const;
  /// The world point in this canvas's plane under a screen pixel; none for world space without a main camera, or on a screen of no size.
  std::optional<Vec3> screenToWorld(Vec2 pixels) const;
  /// A world point in this screen-space canvas's coordinates, in canvas units (meaningful for screen space).
  Vec2 worldToCanvas(Vec3 world) const;
  /// Canvas coordinates of this screen-space canvas as a world point.
  Vec3 canvasToWorld(Vec2 canvasPoint) const;

 private:
  CanvasMode mode_ = CanvasMode::ScreenSpace;
  int sortOrder_ = 0;
  Vec2 referenceResolution_{1280, 720};
  CanvasScale scaleMode_ = CanvasScale::Fit;
};

/// The rectangle of an interface element: size in canvas units and the pivot that the object's position marks.
class RectTransform : public ComponentOf<RectTransform> {
 public:
  RectTransform() = default;
  /// A rectangle of `size` canvas units around `pivot`.
  explicit RectTransform(Vec2 size, Vec2 pivot = {0.5f, 0.5f}) : pivot_(pivot) { setSize(size); }

  /// The rectangle on `object`, added (100 x 100, centred) when it has none.
  static RectTransform& on(SceneObject& object);

  /// Width and height in canvas units.
  Vec2 size() const { return size_; }
  /// Sets the size in canvas units (negative values count as 0).
  void setSize(Vec2 size);
  /// Width in canvas units.
  float width() const { return size_.x; }
  /// Height in canvas units.
  float height() const { return size_.y; }
  /// Sets the width, keeping the height.
  void setWidth(float width) { setSize({width, size_.y}); }
  /// Sets the height, keeping the width.
  void setHeight(float height) { setSize({size_.x, height}); }
  /// Where the object's position lies in the rectangle: (0, 0) bottom-left, (1, 1) top-right.
  Vec2 pivot() const { return pivot_; }
  /// Sets the pivot (values outside 0..1 put the position outside the rectangle).
  void setPivot(Vec2 pivot) { pivot_ = pivot; }

  /// Bottom-left corner in the object's local units.
  Vec2 localMin() const;
  /// Top-right corner in the object's local units.
  Vec2 localMax() const;
  /// Centre in the object's local units.
  Vec2 localCenter() const { return (localMin() + localMax()) / 2; }
  /// The corners in the world: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> worldCorners() const;
  /// Size in world units: size / 100 times the lossy scale.
  Vec2 worldSize() const;
  /// True when a world point lies in the rectangle (measured in the object's own plane, edges included).
  bool containsWorldPoint(Vec3 world) const;

 private:
  Vec2 size_{100, 100};
  Vec2 pivot_{0.5f, 0.5f};
};

// ---------------------------------------------------------------------------------------
// Graphics

/// Base of what an element draws: a colour and a rectangle.
class Graphic : public Component {
 public:
  /// Tint or text colour.
  Rgba color() const { return color_; }
  /// Sets the colour.
  void setColor(Rgba c) { color_ = c; }
  /// The element's rectangle (added when missing).
  RectTransform& rect() { return RectTransform::on(object()); }
  /// The canvas the element belongs to, or null (a label without one is drawn in the world).
  Canvas* canvas() const { return Canvas::of(object()); }
  /// True when the element would be drawn: active, enabled, and its canvas shown if it has one.
  bool shown() const;

 private:
  Rgba color_{1, 1, 1, 1};
};

/// How an image is drawn.
enum class ImageType { Simple, Filled };

/// Which part of a filled image shows for a fill amount below 1.
enum class FillMethod { Horizontal, Vertical, Radial360 };

/// An image with a sprite, a colour and a fill amount (gauges).
class Image : public ComponentOf<Image, Graphic> {
 public:
  Image() = default;
  /// An image showing `sprite`.
  explicit Image(std::shared_ptr<Sprite> sprite) : sprite_(std::move(sprite)) {}

  /// The sprite drawn (null: a plain rectangle in the colour).
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  /// Replaces the sprite.
  void setSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
  /// Part shown, 0..1.
  float fillAmount() const { return fillAmount_; }
  /// Sets the part shown, clamped to 0..1 (NaN counts as 0).
  void setFillAmount(float amount);
  /// Shows "fill" and "color".
  void listFields(Fields& fields) override;
  /// Simple or filled.
  ImageType type() const { return type_; }
  /// Sets how the image is drawn.
  void setType(ImageType type) { type_ = type; }
  /// Direction a filled image fills in (from the left, the bottom, or clockwise from the top).
  FillMethod fillMethod() const { return fillMethod_; }
  /// Sets the fill direction.
  void setFillMethod(FillMethod method) { fillMethod_ = method; }

 private:
  std::shared_ptr<Sprite> sprite_;
  float fillAmount_ = 1;
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
};

/// An image that shows a texture as it is (downloaded icons).
class RawImage : public ComponentOf<RawImage, Graphic> {
 public:
  RawImage() = default;
  /// A raw image showing `texture`.
  explicit RawImage(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {}

  /// The texture drawn (null: a plain rectangle in the colour).
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  /// Replaces the texture.
  void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }

 private:
  std::shared_ptr<Texture> texture_;
};

/// Where text sits in its rectangle.
enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

/// What a label does with text wider than its rectangle.
enum class TextOverflow {
  Wrap,      // breaks it into lines at the rectangle's width
  Ellipsis,  // keeps one line, cut short with "…" where it would leave the rectangle
};

/// A text label: on a canvas, or in the world when no canvas is above it (at 100 canvas units per world unit).
class Text : public ComponentOf<Text, Graphic> {
 public:
  Text() = default;
  /// A label showing `text` (UTF-8) as it is: a number, a name from outside.
  explicit Text(std::string text) : text_(std::move(text)) {}
  /// A label showing `message` in the current language.
  explicit Text(Message message) { setMessage(message.id); }

  /// The text shown, UTF-8: a message in the current language.
  const std::string& text() const;
  /// Shows `text` as it is (UTF-8, for example "12" or "2 / 13").
  void setText(std::string text);
  /// Shows the catalogues' text of `msgid` in the current language, and again whenever it changes.
  void setMessage(std::string msgid);
  /// The msgid shown; empty for a text shown as it is.
  const std::string& message() const { return message_; }
  /// Shows "text".
  void listFields(Fields& fields) override;
  /// Letter height in canvas units.
  float fontSize() const { return fontSize_; }
  /// Sets the letter height in canvas units (negative counts as 0).
  void setFontSize(float size) { fontSize_ = size < 0 ? 0 : size; }
  /// Where the text sits in the rectangle.
  TextAlignment alignment() const { return alignment_; }
  /// Sets where the text sits.
  void setAlignment(TextAlignment alignment) { alignment_ = alignment; }
  /// Wrapped or cut with an ellipsis when wider than the rectangle.
  TextOverflow overflow() const { return overflow_; }
  /// Sets what happens to text wider than the rectangle.
  void setOverflow(TextOverflow overflow) { overflow_ = overflow; }
  /// Name of the font family the front end draws with.
  const std::string& font() const { return font_; }
  /// Sets the font family.
  void setFont(std::string font) { font_ = std::move(font); }

 private:
  mutable std::string text_;
  std::string message_;
  mutable uint64_t translatedAt_ = 0;  // the translation generation text_ was made in
  float fontSize_ = 14;
  TextAlignment alignment_ = TextAlignment::UpperLeft;
  TextOverflow overflow_ = TextOverflow::Wrap;
  std::string font_ = "DejaVu Sans";
};

// ---------------------------------------------------------------------------------------
// Buttons

/// A list of listeners called in the order they were added.
class UiEvent {
 public:
  using Listener = std::function<void()>;
  /// Adds a listener at the end.
  void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  /// Removes every listener.
  void removeAllListeners() { listeners_.clear(); }
  /// Number of listeners.
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  /// Calls the listeners present when the call starts (listeners may change the list meanwhile).
  void invoke() const;

 private:
  std::vector<Listener> listeners_;
};

/// A button: takes touches on its rectangle while interactable, active and enabled, on a shown
/// canvas. Without a RectTransform it is reached only through UiEvents' scripted actions.
class Button : public ComponentOf<Button> {
 public:
  Button() = default;
  /// A copy keeps the listeners and the interactable flag but is not held by anyone.
  Button(const Button& o);
  Button& operator=(const Button&) = delete;

  /// Listeners called when a press is released over the same button.
  UiEvent onClick;
  /// Listeners called when a finger (or a scripted press) goes down on the button.
  UiEvent onPress;
  /// Listeners called when the finger that pressed the button comes up or is cancelled.
  UiEvent onRelease;

  /// True while the button takes touches.
  bool interactable() const { return interactable_; }
  /// Switches taking touches on or off (a held press is released without a click).
  void setInteractable(bool on) { interactable_ = on; }
  /// Shows "interactable".
  void listFields(Fields& fields) override;
  /// True while at least one finger or scripted press holds the button.
  bool pressed() const { return holders_ > 0; }
  /// True when a pointer may press it now: interactable, active, enabled, not being destroyed, on a shown canvas.
  bool acceptsPointer() const;
  /// The same for a button whose canvas (Canvas::of its object) is known already.
  bool acceptsPointerOn(const Canvas* canvas) const;
  /// The button's rectangle (added when missing).
  RectTransform& rect() { return RectTransform::on(object()); }

  /// Makes sure touches are routed once any button exists.
  void onCreated() override;

 private:
  friend class UiEvents;
  bool interactable_ = true;
  int holders_ = 0;  // fingers and scripted presses holding it now
};

// ---------------------------------------------------------------------------------------
/// Lets every button under `panel` take taps, or holds them all off, except the panel's own
/// button: a panel's backdrop goes on taking taps so that nothing behind it reacts.
void setPanelButtonsInteractable(SceneObject& panel, bool interactable);

/// A panel's first moments after it opens: for a while it takes no tap but its backdrop's, so
/// that fingers still coming down from what opened it change nothing.
class PanelSettle {
 public:
  /// A panel that settles for `seconds` after it opens (and counts as opened at time 0).
  explicit PanelSettle(double seconds = 0) : seconds_(seconds) {}
  /// The panel opens at `now`: its buttons hold their taps off for `seconds`.
  void open(SceneObject& panel, double now, double seconds);
  /// True once the panel has been open for its seconds.
  bool settled(double now) const { return now - openedAt_ >= seconds_; }
  /// Gives the taps back once settled.
  void update(SceneObject& panel, double now);
  /// Holds off buttons made under the panel since it opened, while it settles.
  void apply(SceneObject& panel) const { setPanelButtonsInteractable(panel, !held_); }

 private:
  double openedAt_ = 0, seconds_ = 0;
  bool held_ = false;
};

// Layout

enum class LayoutDirection { Vertical, Horizontal };

/// Stacks its active children: vertical from the top edge down, horizontal from the left edge
/// rightwards, centred across, `spacing` canvas units apart. Children are placed at the start of
/// every frame and again after the frame's routines and tweens, so one added anywhere in a frame
/// is in place when the frame is drawn; arrange() places them at once.
class LayoutGroup : public ComponentOf<LayoutGroup> {
 public:
  LayoutGroup() = default;
  /// A group stacking in `direction`, `spacing` canvas units apart.
  explicit LayoutGroup(LayoutDirection direction, float spacing = 0) : direction_(direction), spacing_(spacing) {}

  /// The stacking direction.
  LayoutDirection direction() const { return direction_; }
  /// Sets the stacking direction.
  void setDirection(LayoutDirection direction) { direction_ = direction; }
  /// Gap between children in canvas units.
  float spacing() const { return spacing_; }
  /// Sets the gap between children.
  void setSpacing(float spacing) { spacing_ = spacing; }
  /// True when the row sits in the middle of the rectangle along the stacking direction too,
  /// whatever children are shown (false: from the starting edge).
  bool centred() const { return centred_; }
  /// Sets whether the row is centred along the stacking direction.
  void setCentred(bool on) { centred_ = on; }
  /// Inset of the first child from the starting edge, in canvas units.
  float padding() const { return padding_; }
  /// Sets the inset from the starting edge.
  void setPadding(float padding) { padding_ = padding; }
  /// Places the active children now (while the group is active and enabled).
  void arrange();

  /// Registers the group with the interface so it is arranged every frame.
  void onCreated() override;
  /// Places the children as soon as the group is switched on.
  void onEnabled() override { arrange(); }

 private:
  LayoutDirection direction_ = LayoutDirection::Vertical;
  float spacing_ = 0;
  float padding_ = 0;
  bool centred_ = false;
};

/// The shared rule of ScreenAnchor and ViewAnchor: how far an element moves from its reference
/// place, and how much it grows, for the area shown. In landscape the element keeps its
/// distance from `anchor` (0, 0 the bottom-left corner, 1, 1 the top-right, 0.5, 1 the middle
/// of the top edge): it moves by as much as that point moves between the reference area and
/// the area shown. In portrait, when a portrait place is given, it stands at that place of the
/// turned reference area (its width and height swapped) and keeps its distance from the
/// portrait anchor from there, at the portrait scale.
class AnchorRule {
 public:
  AnchorRule() = default;
  explicit AnchorRule(Vec2 anchor) : anchor_(anchor) {}

  /// The point the element keeps its distance from in landscape.
  Vec2 anchor() const { return anchor_; }
  /// Sets the portrait place: `place` on the turned reference area, held from `anchor`, at `scale`.
  /// `built` is where the element stands in the reference layout.
  void setPortrait(Vec2 anchor, Vec2 place, float scale, Vec2 built);
  /// True when a portrait place is set.
  bool hasPortrait() const { return portrait_; }
  /// The shift from the reference place for the area `shown` over the `reference` one; `turned`
  /// is the reference area standing upright when the layout stands upright now, else none.
  Vec2 shift(Vec2 shown, Vec2 reference, std::optional<Vec2> turned) const;
  /// The element's scale over its built one.
  float scale(bool portrait) const { return portrait && portrait_ ? portraitScale_ : 1.0f; }

 private:
  Vec2 anchor_{0.5f, 0.5f};
  bool portrait_ = false;
  Vec2 portraitAnchor_{0.5f, 0.5f};
  Vec2 portraitPlace_;
  Vec2 built_;
  float portraitScale_ = 1;
};

/// Keeps an interface element at its distance from a point of the screen's edge on any screen
/// size: the scene places it on the canvas's reference layout, and the anchor moves it by as
/// much as that point moves on the screen there is, on every screen change (see AnchorRule).
/// On a FitTurning canvas standing upright it takes its portrait place when it has one. For an
/// element whose parent is the screen-space canvas object (or an unscaled child centred on it);
/// a slide running meanwhile keeps the target it started with.
class ScreenAnchor : public ComponentOf<ScreenAnchor> {
 public:
  ScreenAnchor() = default;
  /// An element held at `anchor`.
  explicit ScreenAnchor(Vec2 anchor) : rule_(anchor) {}
  /// A copy keeps the rule; it moves its own object from where that object stands.
  ScreenAnchor(const ScreenAnchor& o) : ComponentOf(o), rule_(o.rule_) {}
  ScreenAnchor& operator=(const ScreenAnchor&) = delete;

  /// The screen point the element keeps its distance from, 0..1 on each axis.
  Vec2 anchor() const { return rule_.anchor(); }
  /// On an upright screen the element stands at `place` (canvas units from the centre of the
  /// turned reference layout, 720 x 1280 for the usual one), keeps its distance from `anchor`
  /// from there and is drawn `scale` times its size. Call it while the element stands where it
  /// was built. Elements sliding between marks give the marks and the element the same shift.
  ScreenAnchor& setPortrait(Vec2 anchor, Vec2 place, float scale = 1);
  /// Moves the element for the current screen now (done at the start and end of every frame).
  void place();

  /// Registers with the interface so it is placed every frame.
  void onCreated() override;
  /// Places the element as soon as it is switched on, before anything reads where it is.
  void onEnabled() override { place(); }

 private:
  Canvas* findCanvas();

  AnchorRule rule_;
  Vec2 applied_;             // the shift from the reference layout given so far, in canvas units
  float appliedScale_ = 1;   // the scale given so far over the built one
  // The canvas found last, kept while the object's chain and the engine's components stand.
  Ref<Canvas> canvas_;
  uint64_t canvasForMoves_ = ~0ull;  // the engine's count of hierarchy moves then
  uint64_t canvasForAdded_ = ~0ull;  // and of components added
  // What the last placement that moved nothing was worked out from.
  struct SettledFor {
    const Canvas* canvas = nullptr;
    int width = 0, height = 0;
    Vec2 reference;
    CanvasScale scaleMode = CanvasScale::Fit;
    bool operator==(const SettledFor&) const = default;
  };
  SettledFor settledFor_;
  bool settled_ = false;
};

/// Keeps a world object at its distance from a point of the main camera's view on any screen
/// shape (see AnchorRule): the scene places it for a reference view as tall as the camera's
/// orthographic size and `referenceAspect` wide (16:9), and the anchor moves it as the view's
/// edges move. On a screen taller than wide it takes its portrait place when it has one, given
/// for the view turned (9:16). For an object whose parent is unscaled; its children (marks a
/// walk goes between, a sprite that pulses) move with it.
class ViewAnchor : public ComponentOf<ViewAnchor> {
 public:
  ViewAnchor() = default;
  /// An object held at `anchor` of the view.
  explicit ViewAnchor(Vec2 anchor, float referenceAspect = 16.0f / 9.0f)
      : rule_(anchor), referenceAspect_(referenceAspect > 0 ? referenceAspect : 1) {}
  /// A copy keeps the rule; it moves its own object from where that object stands.
  ViewAnchor(const ViewAnchor& o) : ComponentOf(o), rule_(o.rule_), referenceAspect_(o.referenceAspect_) {}
  ViewAnchor& operator=(const ViewAnchor&) = delete;

  /// On a screen taller than wide the object stands at `place` (world units from the camera's
  /// line of sight on the turned reference view), keeps its distance from `anchor` from there
  /// and is drawn `scale` times its size. Call it while the object stands where it was built.
  ViewAnchor& setPortrait(Vec2 anchor, Vec2 place, float scale = 1);
  /// Moves the object for the current screen and view now (done at the start and end of every frame).
  void place();

  /// Registers with the interface so it is placed every frame.
  void onCreated() override;
  /// Places the object as soon as it is switched on.
  void onEnabled() override { place(); }

 private:
  AnchorRule rule_;
  float referenceAspect_ = 16.0f / 9.0f;
  Vec2 applied_;            // the shift from the reference place given so far, in world units
  float appliedScale_ = 1;  // the scale given so far over the built one
};

// ---------------------------------------------------------------------------------------
// Pointer routing

/// Delivers touches to buttons at the start of every frame and keeps the selected object.
///
/// A finger that goes down presses the topmost button under it that accepts a pointer; the
/// button's press listeners run at once. When that finger comes up, the button gets its
/// release and then, if the finger came up over the same button and it still accepts a
/// pointer, its click. A cancelled finger releases without a click. A held button that stops
/// accepting a pointer (hidden, switched off, not interactable) is released without a click
/// after the frame's touches are routed and again at the end of the frame's work; the finger
/// then holds nothing until it comes up. A touch that went down and up within one frame is a press,
/// release and click together. Each finger presses its own button independently. The
/// selected object is set to the pressed button's object on a press and on a click (before
/// the click listeners run); touches on nothing leave it as it is.
class UiEvents : public Service {
 public:
  /// Starts with no finger down and nothing selected.
  explicit UiEvents(Engine& engine) : Service(engine) {}

  /// The object of the button last pressed or clicked (empty once it is destroyed).
  Ref<SceneObject> currentSelected() const { return selected_; }
  /// Makes an object the selected one (null clears it).
  void setSelected(SceneObject* object) { selected_ = Ref<SceneObject>(object); }

  /// The topmost button under a screen pixel that accepts a pointer, or null.
  Button* hitTest(Vec2 pixels) const;
  /// Every button that accepts a pointer now, in draw order (keyboard and pad navigation).
  std::vector<Button*> buttonsAcceptingPointer() const;

  /// Presses the button on `object` as a finger would; false when it has none or it does not accept a pointer now.
  bool pressObject(SceneObject& object);
  /// Releases a scripted press of `object` (release, then click if it still accepts a pointer); false when it was not pressed so.
  bool releaseObject(SceneObject& object);
  /// A full tap on `object`: press, release and click; false when the press was not taken.
  bool clickObject(SceneObject& object);
  /// Runs a scripted press, release or tap of the first active object with `name`; false only when there is no such object.
  bool scriptedPointer(ScriptedInput::Kind kind, const std::string& name);

  /// Keeps a layout group arranged every frame (called by the group itself).
  void track(LayoutGroup& group);
  /// Keeps an anchored element placed every frame (called by the anchor itself).
  void track(ScreenAnchor& anchor);
  /// Keeps an anchored world object placed every frame (called by the anchor itself).
  void track(ViewAnchor& anchor);
  /// Places the children of every tracked layout group.
  void arrangeLayouts();

  /// Arranges layouts, then routes this frame's touches.
  void onFrameStart() override;
  /// Arranges layouts again so that children added during the frame are drawn in place, and
  /// releases held buttons that the frame hid.
  void onAfterFrame() override;

 private:
  struct FingerPress {
    Ref<Button> button;  // empty when the finger went down on nothing
    bool seen = false;   // still reported this frame
  };
  void routeTouch(const Touch& touch);
  void press(Button& button);
  void release(Ref<Button> button, bool click);
  void releaseUnavailable();

  std::map<int, FingerPress> fingers_;      // by finger id
  std::vector<Ref<Button>> scriptedHolds_;  // presses made by pressObject, not yet released
  std::vector<Ref<LayoutGroup>> layouts_;
  std::vector<Ref<ScreenAnchor>> anchors_;
  std::vector<Ref<ViewAnchor>> viewAnchors_;
  Ref<SceneObject> selected_;
};

}  // namespace engine
