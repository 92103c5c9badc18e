/*
 * Builds the mission side of a flight: the parts hung on each space object, the pointer and
 * way-back signs, and the celebration, warning, badge and guide displays, then wires them to the
 * managers. buildPointer comes first, since its two references are handed to the space objects and
 * to buildMissionPresentation. That last function joins the rest, so it needs the managers, the
 * celebration and the signs to exist already. When the map asks for names, placeMapNames reads the
 * tints and labels the space objects carry at that moment, so revealing an object needs no
 * separate list here.
 */
#include "content/flight_missions.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/audio/seslendirme_oynatici.h"
#include "game/audio/sound_manager.h"
#include "content/kit.h"
#include "content/map_labels.h"
#include "content/layers.h"
#include "content/space_objects.h"
#include "content/sprites.h"
#include "game/flight/child_layout.h"
#include "game/flight/hud.h"
#include "game/missions/badge_canvas_animation.h"
#include "game/missions/earth_landing_manager.h"
#include "game/missions/look_at.h"
#include "game/missions/mini_map_manager.h"
#include "game/missions/mission_checker.h"
#include "game/missions/mission_complete_animation.h"
#include "game/missions/mission_manager.h"
#include "game/missions/orbo_animation_manager.h"
#include "game/missions/planet_manager.h"
#include "game/missions/registries.h"
#include "game/missions/space_center.h"
#include "game/flight/child_layout.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "game/world/check_object_in_view.h"
#include "game/world/object_type.h"

namespace content {

namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Must differ from pure white: placeMapNames takes a body whose red, green and blue are all
// exactly 1 as revealed, and one with another tint as still hidden.
constexpr engine::Rgba kUndiscovered{0.5f, 0.55f, 0.72f, 1};  // tint of objects not yet revealed

// Slots on a circle round the planet; coins mostly, a rock now and then.
void ringOfSlots(SceneObject& parent, float radius, int count, float phase) {
  // The slots are spread evenly, starting at `phase` degrees. With count 10 and phase 0 they stand
  // 36 degrees apart, and slots 4 and 9 get ObjectType 1, the others 0. A count of 0 adds nothing
  // and never reaches the division.
  for (int i = 0; i < count; ++i) {
    const float a = (static_cast<float>(i) * 360.0f / static_cast<float>(count) + phase) * engine::kDegToRad;
    auto& s = child(parent, "surface slot", {std::cos(a) * radius, std::sin(a) * radius, 0});
    s.setLayer(layers::kSlot);
    s.addComponent<ObjectType>(i % 5 == 4 ? 1 : 0);
    s.addComponent<CheckObjectInView>();
  }
}

// Earth, Saturn and Neptune: turning groups of slots (child 0), and on Saturn and Neptune more slots (child 1).
void animatedSurface(SceneObject& surface, float radius, int slots, bool further, int index) {
  // Each group gets half the slots, rounded down, so an odd number loses one. With 24 slots each
  // ring holds 12, 30 degrees apart, and the 15 degrees between the groups' phases puts the second
  // ring's slots midway between the first's.
  auto& groups = child(surface, "AnimatedGroups");
  for (int g = 0; g < 2; ++g) {
    auto& group = child(groups, "Group");
    auto& turn = group.addComponent<engine::AnimationController>(
        motion(g ? "Counterclockwise" : "Clockwise", engine::ProceduralMotion::Spin, g ? 10.0f : -8.0f));
    // The groups stand still until this controller is enabled; nothing in this function starts
    // them.
    turn.setEnabled(false);
    ringOfSlots(group, radius + 5.0f * static_cast<float>(g), slots / 2, 15.0f * static_cast<float>(g + index));
  }
  if (further) ringOfSlots(child(surface, "FurtherSlots"), radius + 13, slots / 2, 7);
}

}  // namespace

// `index` is both the row in spaceObjects() and the body's place in the solar system, compared
// with SolarSystemChild below, so both must keep the same order. The body must already have its
// label, surface, arrival trigger and planet zone, which are used unchecked, and `radius` must not
// be 0, as the map scale divides by it.
void buildSpaceObjectChildren(SceneObject& body, int index, float radius, const FlightPointer& pointer) {
  engine::Engine& e = body.engine();
  const SpaceObjectRow& m = spaceObjects()[static_cast<size_t>(index)];
  const bool centre = m.kind == SpaceObjectKind::SpaceCentre, sun = m.kind == SpaceObjectKind::Star, earth = m.home;
  const bool revealed = m.revealed;
  if (auto* sprite = body.getComponent<engine::SpriteRenderer>()) sprite->setColor(revealed ? engine::Rgba{1, 1, 1, 1} : kUndiscovered);
  // A body of radius 20 shown 10 units wide on the map gets 10 / 40 = 0.25.
  const float mapScale = m.mapDiameter / (2 * radius);  // the object's scale on the map

  // 0: the name, hidden at scale 0 on x and y; its z scale is the size it grows to on the map.
  auto& label = *body.child(BodyChild::Label);
  // The label is a child of the body and shrinks with it on the map. Dividing by mapScale undoes
  // that: at 0.25 the label is made four times as large, so names on small and large bodies come
  // out equally high.
  label.setLocalScale({0, 0, kMapLabelHeight / 2.4f / mapScale});

  // 1: the surface, alive while the rocket is near.
  auto& surface = *body.child(BodyChild::Surface);
  // Rings start 6 units outside the body. For radius 20 a plain ring lies at 26, the two turning
  // groups at 26 and 31, and the further slots at 39.
  switch (m.zone) {
    case ZoneLife::Slots: ringOfSlots(surface, radius + 6, m.surfaceSlots, 0); break;
    case ZoneLife::Home: animatedSurface(surface, radius + 6, m.surfaceSlots, false, index); break;
    case ZoneLife::AnimatedGroups: animatedSurface(surface, radius + 6, m.surfaceSlots, true, index); break;
    case ZoneLife::Sight: ringOfSlots(surface, radius + 6, m.surfaceSlots, 30); break;
    case ZoneLife::None: break;
  }

  // 2: the arrival trigger; armed by the missions (Earth's is its landing zone and always on).
  auto& arrival = *body.child(BodyChild::ArrivalTrigger);
  if (earth) {
    auto& landing = arrival.addComponent<EarthLandingManager>();
    placedAt(EarthLandingChild::LandingPoint, child(arrival, "LandingPoint"));
    auto& pulse = spriteChild(arrival, "LandingPulse", spriteNamed(e, "LandingPulse"), {}, -11);
    // Flat on x and y, so the pulse is there but unseen until it is scaled up; z stays 1.
    pulse.setLocalScale({0, 0, 1});
    landing.image = Ref<SceneObject>(pulse);
    landing.x = 1.2f;
  } else {
    // A star stops here: its trigger stays inactive and gets neither a checker nor an arrival
    // sound. Planets and space centres get the checker, with the shared pointer and its label, but
    // just the planets get a sound.
    arrival.setActive(false);
    if (!sun) {
      auto& checker = arrival.addComponent<MissionChecker>();
      checker.checkPoint = centre;
      checker.s1 = index == SolarSystemChild::SpaceCenter1;
      checker.arrow = pointer.pointer;
      checker.text = pointer.text;
      if (!centre) arrival.addComponent<SeslendirmeOynatici>().seslendirmeID = m.arrivalSound;
    }
  }

  // 3: the planet zone.
  auto& zone = *body.child(BodyChild::PlanetZone);
  auto& pm = zone.addComponent<PlanetManager>();
  pm.planetID = m.planetID;
  pm.planetUnlocked = revealed;
  // A quarter of the map scale on each axis, z included: a mapScale of 0.25 gives 0.0625, 0.0625
  // and 0.25.
  pm.miniMapScale = Vec3{mapScale, mapScale, 1} / 4;

  // 4: planet 4's extra sight, or a space centre's landing zone.
  if (m.zone == ZoneLife::Sight) {
    // Both branches fill the same child, BodyChild::Extra, so a body can have the sight or the
    // landing zone but not both; the sight wins if a row asks for both.
    auto& extra = inactive(placedAt(BodyChild::Extra, spriteChild(body, "Moons", spriteNamed(e, "ZoomEffect"), {radius + 3, radius, 0}, -9)));
    extra.setLocalScale({2, 2, 1});
  } else if (centre) {
    auto& pad = placedAt(BodyChild::Extra, child(body, "LandingZone"));
    pad.setLayer(layers::kArrival);
    circle(pad, 4, true);
    pad.addComponent<SpaceCenter>().s1 = index == SolarSystemChild::SpaceCenter1;
  }
}

// Upright, the signs stand this much nearer the rocket, inside the narrower view.
constexpr float kUprightSignShare = 0.48f;

void buildWayBackSigns(SceneObject& cameraObject) {
  engine::Engine& e = cameraObject.engine();
  for (int side = 0; side < 2; ++side) {
    const float x = side ? 12.0f : -12.0f;  // beside the rocket, clear of the HUD's corners
    // A home button in the sky: it looks like one, so a tap on it leads home.
    auto& sign = inactive(placedAt(side ? MainCameraChild::WayBackRight : MainCameraChild::WayBackLeft,
                                   child(cameraObject, side ? "WayBackRight" : "WayBackLeft", {x, 3, 27})));
    // In portrait the signs move from 12 units beside the middle to 12 * 0.48 = 5.76, at the same
    // height of 3.
    sign.addComponent<engine::ViewAnchor>().setPortrait({0.5f, 0.5f}, {x * kUprightSignShare, 3});
    sign.addComponent<engine::Canvas>(engine::CanvasMode::WorldSpace);
    sign.addComponent<engine::RectTransform>(engine::Vec2{320, 320});
    sign.addComponent<engine::Image>(spriteNamed(e, "WayBack"));
    // The button has no action yet. buildMissionPresentation binds it to MissionManager::GoHome,
    // and until then a tap does nothing.
    sign.addComponent<engine::Button>();
    sign.addComponent<engine::AnimationController>(motion("Bob", engine::ProceduralMotion::Bob, 0.4f, 0.8f));
  }
}

// Gives back references to the pointer and its distance label. Mission checkers, the mission
// manager and the map manager all take copies of them, so they act on this one pair.
FlightPointer buildPointer(SceneObject& root, SceneObject& cameraObject) {
  engine::Engine& e = root.engine();
  // The rectangle rides with the camera, which sits over the rocket; it takes no part in physics.
  auto& frame = child(cameraObject, "PointerFrame", {0, 0, 27});
  // The box hangs under the camera while the pointer hangs under `root`; LookAt is given the box
  // below and so ties the two together.
  auto& box = frame.addComponent<engine::BoxCollider>();
  box.setSize({15, 11});
  box.setTrigger(true);
  box.setEnabled(false);

  // Active from the start; the arrow and its label show once there is a target to point at.
  auto& pointer = child(root, "Pointer");
  auto& look = pointer.addComponent<LookAt>();
  // LookAt gets the box and the label by reference, since neither is on its own object: the box
  // belongs to the camera's frame and the label is a child.
  look.collider = Ref<engine::Collider>(box);
  inactive(placedAt(PointerChild::Arrow, spriteChild(pointer, "Arrow", spriteNamed(e, "Arrow"), {}, 20)))
      .setLocalScale({1.4f, 1.4f, 1});
  auto& label = inactive(child(pointer, "DistanceText", {0, -2.4f, 0}));
  label.addComponent<engine::RectTransform>(Vec2{400, 150});
  auto& distance = label.addComponent<engine::Text>("");
  distance.setFontSize(110);
  distance.setAlignment(engine::TextAlignment::MiddleCenter);
  look.text = Ref<SceneObject>(label);
  return {Ref<SceneObject>(pointer), Ref<SceneObject>(label)};
}

// Call this before buildMissionPresentation, which fetches the MissionCompleteAnimation added at
// the end and hands it to the map and narration managers.
void buildCelebration(SceneObject& completed, MissionManager& missions) {
  engine::Engine& e = completed.engine();
  auto& canvas = completed.addComponent<engine::Canvas>(engine::CanvasMode::ScreenSpace);
  canvas.setSortOrder(5);
  canvas.setScaleMode(engine::CanvasScale::FitTurning);
  auto& burst = placedAt(MissionCompletedCanvasChild::Burst,
                         imageElement(completed, "Burst", spriteNamed(e, "Burst"), {720, 720}, {0, 0.3f, 0}).object());
  // The burst and the panel start with no width or height, so activating the canvas does not show
  // them until they are scaled up. The close button has its full size from the start.
  burst.setLocalScale({0, 0, 1});
  burst.addComponent<engine::AnimationController>(motion("Turn", engine::ProceduralMotion::Spin, 14));
  auto& panel = placedAt(MissionCompletedCanvasChild::Panel,
                         imageElement(completed, "MissionCompletedPanel", spriteNamed(e, "Panel"), {640, 300}, {0, 0.3f, 0}).object());
  panel.setLocalScale({0, 0, 1});
  textElement(panel, "Title", N_("Görev tamam!"), {600, 100}, 72, {0, 0.55f, 0}, rgb(255, 240, 160));
  // Three stars in a row below the title, at x -1.3, 0 and 1.3.
  for (int i = 0; i < 3; ++i)
    imageElement(panel, "Star", spriteNamed(e, "Star"), {110, 110}, {-1.3f + 1.3f * static_cast<float>(i), -0.55f, 0},
                 rgb(255, 220, 80));
  auto& close = buttonElement(completed, "CelebrationClose", spriteNamed(e, "ButtonPlay"), {190, 190}, {0, -2.5f, 0});
  onClick(close, Ref<MissionManager>(missions), &MissionManager::CloseMissionCompletedEffectShowMiniMap);
  auto& anim = completed.addComponent<MissionCompleteAnimation>();
  anim.effectScaleSize = 1;
  anim.textScaleSize = 1;
}

namespace {

// The panel for a spaceship too weak for its mission: a grey rocket, a spanner, the way to the workshop.
void buildWarningPanel(SceneObject& canvas, MissionManager& mm) {
  // The panel is built inactive at its hiding place above the view, with two empty objects marking
  // where it hides and where it shows. MissionManager gets all three and does the moving.
  engine::Engine& e = canvas.engine();
  // Shown just under the top bar, clear of the rocket in the middle.
  // Upright, it hangs under the top bar from the top edge.
  auto& shown = child(canvas, "uyari shown", {0, 1.45f, 0});
  // The panel below is built at this same spot, and both get the portrait height 945. Change the
  // two together, or the panel would no longer start where it hides.
  auto& hidden = child(canvas, "uyari hidden", {0, 6.2f, 0});
  auto& uyari = inactive(imageElement(canvas, "uyari", spriteNamed(e, "Panel"), {480, 170}, {0, 6.2f, 0}).object());
  for (auto [o, y] : {std::pair{&shown, 470.0f}, {&hidden, 945.0f}, {&uyari, 945.0f}})
    o->addComponent<engine::ScreenAnchor>().setPortrait({0.5f, 1}, {0, y});
  imageElement(uyari, "WeakRocket", spriteNamed(e, "WeakRocket"), {70, 118}, {-1.45f, 0.12f, 0});
  imageElement(uyari, "Spanner", spriteNamed(e, "Spanner"), {110, 110}, {-0.35f, 0.12f, 0});
  auto& home = buttonElement(uyari, "WarningHomeButton", spriteNamed(e, "ButtonHome"), {100, 100}, {1.3f, 0.12f, 0});
  onClick(home, Ref<MissionManager>(mm), &MissionManager::GoHome);
  textElement(uyari, "Hint", N_("Roketini güçlendir!"), {460, 44}, 26, {0, -0.6f, 0}, rgb(255, 240, 160));
  mm.uyari = Ref<SceneObject>(uyari);
  // The start reference is the visible place, at height 1.45, and the final one the hiding place,
  // at 6.2. Keep this in mind when changing the movement, as the panel itself begins at the final
  // one.
  mm.uyariStartPos = Ref<SceneObject>(shown);
  mm.uyariFinalPos = Ref<SceneObject>(hidden);
}

BadgeCanvasAnimation& buildBadgeScreen(engine::Engine& e) {
  auto& screen = inactive(e.createObject("BadgeCanvas"));
  auto& canvas = screen.addComponent<engine::Canvas>(engine::CanvasMode::ScreenSpace);
  // One above the celebration canvas, which has 5, so the two keep a fixed order when both are
  // active.
  canvas.setSortOrder(6);
  canvas.setScaleMode(engine::CanvasScale::FitTurning);
  // The flight dims behind the badge, so the badge is all the child sees.
  imageElement(screen, "Backdrop", spriteNamed(e, "Panel"), {4000, 3000}, {}, rgb(10, 14, 40, 200));
  auto& glow = imageElement(screen, "Glow", spriteNamed(e, "Burst"), {760, 760}, {0, 0.5f, 0}).object();
  // As with the celebration's burst, the glow is unseen until it is scaled up from zero.
  glow.setLocalScale({0, 0, 1});
  auto& main = imageElement(screen, "Badge", spriteNamed(e, "Badge0"), {360, 360}, {0, 0.5f, 0});
  auto& text = textElement(screen, "BadgeText", "", {900, 90}, 54, {0, -1.75f, 0}, rgb(255, 240, 160));
  text.object().addComponent<engine::ScreenAnchor>().setPortrait({0.5f, 0.5f}, {0, -175}, 0.78f);
  auto& badges = screen.addComponent<BadgeCanvasAnimation>();
  auto& close = buttonElement(screen, "BadgeClose", spriteNamed(e, "ButtonPlay"), {170, 170}, {0, -2.7f, 0});
  onClick(close, Ref<BadgeCanvasAnimation>(badges), &BadgeCanvasAnimation::CloseCanvas);
  // A store of pictures under an inactive parent, so they are not drawn themselves;
  // BadgeCanvasAnimation gets references to them beside the one large image that is on view.
  auto& pictures = inactive(child(screen, "BadgePictures"));
  // Entry i of badgeImage and entry i of badgesInfo both belong to mission i, so the two lists
  // must grow together. A new mission also needs a sprite named "Badge" with its index.
  for (size_t i = 0; i < std::size(kMissions); ++i) {
    auto& picture = imageElement(pictures, "Badge" + std::to_string(i), spriteNamed(e, "Badge" + std::to_string(i)),
                                 {100, 100});
    badges.badgeImage.emplace_back(picture);
    badges.badgesInfo.emplace_back(kMissions[i].badge.id);
  }
  badges.mainBadgeImage = Ref<engine::Image>(main);
  badges.badgeText = Ref<engine::Text>(text);
  badges.imageEffect = Ref<SceneObject>(glow);
  return badges;
}

// What covers the map on screen, as boxes in the map's world units: every image shown on a
// screen-space canvas (panels, buttons), and the map's close button where it comes to rest.
std::vector<MapBox> mapObstacles(engine::Engine& e, const MapView& view, engine::SceneObject* close) {
  const engine::Screen& screen = e.screen();
  const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  std::vector<MapBox> boxes;
  // `shift` moves the rectangle before it is measured, so that something still on its way can be
  // counted where it will stop. Rectangles without a screen-space canvas are left out, among them
  // the way-back signs, whose canvases are in the world.
  const auto add = [&](const engine::RectTransform& rect, Vec3 shift) {
    const engine::Canvas* canvas = engine::Canvas::of(rect.object());
    if (!canvas || canvas->mode() != engine::CanvasMode::ScreenSpace) return;
    // Starts inside out, with the minimum above the maximum, so that the first corner sets both
    // and the later ones widen the box.
    MapBox box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (const Vec3& corner : rect.worldCorners()) {
      const auto px = canvas->worldToScreen(corner + shift);
      // One corner without a screen position drops the whole rectangle, rather than leaving a box
      // made from part of its corners.
      if (!px) return;
      // Pixels are counted from the middle of the screen and turned into map units. On a screen
      // 1920 wide with 10 pixels per unit and the map centred at x 0, pixel 1160 lies at (1160 -
      // 960) / 10 = 20.
      const Vec2 at{view.centre.x + (px->x - w / 2) / view.pixelsPerUnit, view.centre.y + (px->y - h / 2) / view.pixelsPerUnit};
      box.min = {std::min(box.min.x, at.x), std::min(box.min.y, at.y)};
      box.max = {std::max(box.max.x, at.x), std::max(box.max.y, at.y)};
    }
    // Nothing of no size, and no backdrop that dims the whole screen.
    const float area = (box.max.x - box.min.x) * (box.max.y - box.min.y) * view.pixelsPerUnit * view.pixelsPerUnit;
    // The area is back in pixels here. On a 1920 by 1080 screen the limit is 1,036,800: a box of
    // 480 by 170 pixels, 81,600 in all, is kept, while one that fills the screen is dropped.
    if (area > 0 && area < w * h / 2) boxes.push_back(box);
  };
  e.forEachComponent<engine::Image>(false, [&](engine::Image& image) {
    if (image.shown()) add(image.rect(), {});
  });
  // The close button may still be sliding in, so it is measured at its final position, moved by
  // the distance it has left. Its present place may be in the list too, from the loop above.
  if (close)
    if (const auto* marks = close->getComponent<UIElementsAnimationPositions>())
      if (const SceneObject* rest = marks->finalPosition.get()) add(engine::RectTransform::on(*close), rest->position() - close->position());
  return boxes;
}

// Lays the names out for the screen the map is shown on (the map's zoom is done, its names not
// yet grown): the new object's name first, then home's, the bases', the Sun's and the others'.
void placeMapNames(engine::Engine& e, const MissionManager* missions, engine::SceneObject* close) {
  // Bodies, rows, texts and places all share one index, the body's place under the solar system
  // object; `order` holds such indexes by importance.
  const ::SpaceObjects* registry = SceneObjects::SpaceObjects().get();
  const engine::Camera* camera = engine::Camera::main(e);
  // Without a registry or a camera there is nothing to lay out, and a scale of 0 would be divided
  // by in mapObstacles. The labels then keep what they had.
  if (!registry || !camera || camera->pixelsPerUnit() <= 0) return;
  SceneObject& solar = registry->object();
  const auto rows = spaceObjects();
  // The centre is the landscape map's, but the half sizes and the scale are read from the camera
  // as it stands, so calling this before the zoom has ended would lay the names out for the wrong
  // view.
  const MapView view{landscapeMapView().centre, {camera->halfWidth(), camera->viewHalfHeight()}, camera->pixelsPerUnit()};
  // newPlanet refers to a child of the new body, so its parent is what the bodies are compared
  // with below.
  const SceneObject* newest = missions && missions->newPlanet.get() ? missions->newPlanet.get()->parent() : nullptr;
  std::vector<std::string> texts;
  std::vector<size_t> order;
  size_t wanted = 0;  // the new object, home and the bases
  // One pass for each rank, which sorts by importance and keeps row order within a rank. With the
  // Sun at 0, planets at 1 and 2, home at 3, a base at 4 and the new planet at 5, the order is 5,
  // 3, 4, 0, 1, 2 and `wanted` is 3.
  for (int pass = 0; pass < 4; ++pass) {
    for (size_t i = 0; i < rows.size() && static_cast<int>(i) < solar.childCount(); ++i) {
      const SceneObject& body = *solar.child(static_cast<int>(i));
      const auto* sprite = body.getComponent<engine::SpriteRenderer>();
      const engine::Rgba c = sprite ? sprite->color() : kUndiscovered;
      // The texts are gathered in the first pass, before hidden bodies are skipped, so that
      // texts[i] belongs to body i even when that body gets no name or has no label.
      if (pass == 0) {
        const engine::SceneObject* label = body.child(BodyChild::Label);
        const auto* text = label ? label->getComponent<engine::Text>() : nullptr;
        texts.push_back(text ? text->text() : std::string());
      }
      if (c.r != 1 || c.g != 1 || c.b != 1) continue;  // not revealed: no name
      const SpaceObjectRow& row = rows[i];
      const bool home = row.home || row.kind == SpaceObjectKind::SpaceCentre;
      // Being new comes before the other ranks, so a newly revealed base is placed first and not a
      // second time among the bases.
      const int rank = &body == newest ? 0 : home ? 1 : row.kind == SpaceObjectKind::Star ? 2 : 3;
      if (rank == pass) order.push_back(i);
    }
    // Taken once ranks 0 and 1 are in, so it counts the leading entries of `order`; moving it to
    // another pass would change which names count as wanted.
    if (pass == 1) wanted = order.size();
  }
  const std::vector<MapLabelPlace> places = placeMapLabels(texts, order, wanted, view, mapObstacles(e, view, close));
  for (size_t i = 0; i < places.size() && static_cast<int>(i) < solar.childCount(); ++i) {
    SceneObject& body = *solar.child(static_cast<int>(i));
    SceneObject* label = body.child(BodyChild::Label);
    const auto* sprite = body.getComponent<engine::SpriteRenderer>();
    if (!label || !sprite || !sprite->sprite()) continue;
    // The same ratio as in buildSpaceObjectChildren, here with the sprite's width in place of
    // twice the radius. The two must agree, or names would change size once they are laid out.
    const float mapScale = rows[i].mapDiameter / sprite->sprite()->size.x;
    const MapLabelPlace& p = places[i];
    // The offset is in map units but the label sits inside the shrunken body: 6 units on the map
    // at a scale of 0.25 become 24 in the body's own units.
    label->setLocalPosition({p.offset.x / mapScale, p.offset.y / mapScale, 0});
    const Vec3 scale = label->localScale();
    // The current x and y are kept, since the names have yet to grow, and just the target in z
    // changes. A name given half of kMapLabelEm gets half the usual target, and one without a
    // place gets 0, so it has no size to grow to.
    label->setLocalScale({scale.x, scale.y, p.shown ? kMapLabelHeight / 2.4f / mapScale * (p.em / kMapLabelEm) : 0});
  }
}

// The guide rides with the camera: it waits off the left edge and talks from the left.
void buildGuide(SceneObject& cameraObject, OrboAnimationManager& guide, SoundManager& narration) {
  engine::Engine& e = cameraObject.engine();
  auto& waiting = child(cameraObject, "GuideWaiting", {-38, 2, 27});
  auto& speaking = child(cameraObject, "GuideSpeaking", {-20, 2, 27});
  // Starts exactly on the waiting marker and at the same depth, so the first move to the speaking
  // marker is a plain slide to the right.
  auto& orbo = inactive(child(cameraObject, "Orbo", {-38, 2, 27}));
  // It keeps its distance from the view's left edge; upright, it stands nearer the middle.
  for (auto [o, x] : {std::pair{&waiting, -23.6f}, {&speaking, -5.6f}, {&orbo, -23.6f}})
    o->addComponent<engine::ViewAnchor>(Vec2{0, 0.5f}).setPortrait({0, 0.5f}, {x, 2});
  auto& body = placedAt(OrboChild::Body, spriteChild(orbo, "Body", spriteNamed(e, "GuideCharacter"), {}, 40));
  // The narration manager keeps the four motions to choose from, and the body's controller starts
  // on the first of them. They must be set before that controller is made.
  narration.anim1 = motion("Talk", engine::ProceduralMotion::Talk, 0.08f, 3);
  narration.anim2 = motion("Bob", engine::ProceduralMotion::Bob, 0.35f, 1.5f);
  narration.anim3 = motion("Wave", engine::ProceduralMotion::Wave, 12, 1.2f);
  narration.anim4 = motion("Pulse", engine::ProceduralMotion::Pulse, 0.08f, 1.5f);
  body.addComponent<engine::AnimationController>(narration.anim1);
  guide.orbo = Ref<SceneObject>(orbo);
  guide.orboFinalLerpPos = Ref<SceneObject>(speaking);
  guide.orboStarLerpPos = Ref<SceneObject>(waiting);
}

}  // namespace

// Call this last. The managers object must already hold the mission, map, interface, sound and
// guide managers, all of which are used unchecked, and the interface manager must know its map
// buttons.
void buildMissionPresentation(SceneObject& managers, SceneObject& cameraObject, SceneObject& canvasObject,
                              SceneObject& completedCanvas, const FlightPointer& pointer) {
  engine::Engine& e = managers.engine();
  auto& mm = *managers.getComponent<MissionManager>();
  auto& map = *managers.getComponent<MiniMapManager>();
  auto& ui = *managers.getComponent<UIManager>();
  mm.arrow = pointer.pointer;
  buildWarningPanel(canvasObject, mm);

  auto& badges = buildBadgeScreen(e);
  // The mission manager and the map manager share this one badge screen, so closing it through
  // either acts on the same object.
  mm.bca = Ref<BadgeCanvasAnimation>(badges);
  map.badgeCanvas = Ref<BadgeCanvasAnimation>(badges);
  map.comp = Ref<MissionCompleteAnimation>(completedCanvas.getComponent<MissionCompleteAnimation>());
  map.arrow = pointer.pointer;
  map.text = pointer.text;
  map.miniMapEnabledCameraSize = kMiniMapCameraSize;
  map.miniMapDisabledCameraSize = kFlightCameraSize;
  // Made as an object of its own, not under a body, so it does not take on a body's scale; it
  // stays inactive until it is needed.
  auto& highlight = inactive(e.createObject("NewPlanetEffect"));
  auto& ring = highlight.addComponent<engine::SpriteRenderer>();
  ring.setSprite(spriteNamed(e, "Highlight"));
  ring.setSortingOrder(15);
  map.newPlanetEffect = Ref<SceneObject>(highlight);

  auto& narration = *managers.getComponent<SoundManager>();
  // Copied from the map manager, so this has to come after map.comp is set above.
  narration.comp = map.comp;
  buildGuide(cameraObject, *managers.getComponent<OrboAnimationManager>(), narration);

  // This gives the signs from buildWayBackSigns their action. A sign that is absent is passed over
  // in silence, so if they were built later they would show but not answer a tap.
  for (int side : {MainCameraChild::WayBackLeft, MainCameraChild::WayBackRight})
    if (SceneObject* sign = cameraObject.child(side))
      if (auto* button = sign->getComponent<engine::Button>()) onClick(*button, Ref<MissionManager>(mm), &MissionManager::GoHome);

  // The button that opens the map and the one that closes it call the same method, which has to
  // tell from the map's own state which way to go.
  for (const Ref<SceneObject>& control : {ui.ingameMiniMapButton, ui.miniMapMenuCloseButton})
    if (SceneObject* o = control.get())
      if (auto* button = o->getComponent<engine::Button>()) onClick(*button, Ref<MiniMapManager>(map), &MiniMapManager::ChangeStatusOfMiniMap);
  // The manager and the button are held as references and looked up at each call, so placeMapNames
  // can get null for either and checks for it. The button is copied now, so one set later in the
  // interface manager is not seen. The engine is held directly and must outlive this callback.
  map.placeNames = [&e, missions = Ref<MissionManager>(mm), close = ui.miniMapMenuCloseButton] {
    placeMapNames(e, missions.get(), close.get());
  };
}

}  // namespace content
