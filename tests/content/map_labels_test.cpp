// The names on the zoomed-out map, as a child reads them: in both languages, at landscape and
// upright sizes, as the flight opens the map and with every object found and the workshop's panel
// up, no name covers another name, a picture, a panel or a button, every name lies wholly on the
// screen, and each is drawn big enough to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "content/map_labels.h"
#include "content/space_objects.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/flight/child_layout.h"
#include "game/core/language_choice.h"
#include "tests/content/scene_at_size.h"

namespace {

using testing_support::SceneSize;  // its moment: the language, then "start" or "found" (every object found)

constexpr float kReadablePixels = 12;     // the least height a name's capitals may have on screen
constexpr float kCapitalsOfTheSize = 0.73f;  // the game's bold sans-serif: capitals' height over the font's size

struct ScreenBox {
  engine::Vec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
  void add(engine::Vec2 p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
  }
  bool overlaps(const ScreenBox& o) const { return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y; }
};

class MapLabels : public testing_support::SceneAtSize<SceneSize> {
 protected:
  engine::SceneObject* named(const std::string& name) {
    engine::SceneObject* found = nullptr;
    game.forEachObject([&](engine::SceneObject& o) {
      if (!found && o.name() == name) found = &o;
    });
    return found;
  }
  // Where an interface element is drawn, in screen pixels.
  static std::optional<ScreenBox> onScreen(const engine::SceneObject& o) {
    const auto* rect = o.getComponent<engine::RectTransform>();
    const engine::Canvas* canvas = engine::Canvas::of(o);
    if (!rect || !canvas || !o.activeInHierarchy()) return std::nullopt;
    ScreenBox box;
    for (const engine::Vec3& corner : rect->worldCorners()) box.add(*canvas->worldToScreen(corner));
    return box;
  }
};

TEST_P(MapLabels, EveryNameIsReadableOnTheScreenAndCoversNothing) {
  const std::string moment = GetParam().moment;
  const bool everything = moment.ends_with("found");
  setLanguage(game, moment.starts_with("en") ? Language::English : Language::Turkish);
  ASSERT_TRUE(game.startWithScene(GetParam().scene));
  run(3);
  const auto rows = content::spaceObjects();
  std::vector<engine::SceneObject*> bodies;
  for (const content::SpaceObjectRow& row : rows) {
    engine::SceneObject* body = nullptr;
    game.forEachObject([&](engine::SceneObject& o) {
      if (!body && o.name() == row.name && o.parent() && o.parent()->name() == "SolarSystem") body = &o;
    });
    ASSERT_NE(body, nullptr) << row.name;
    if (everything) body->getComponent<engine::SpriteRenderer>()->setColor({1, 1, 1, 1});
    bodies.push_back(body);
  }
  std::vector<const engine::SceneObject*> panels;  // what the names must leave clear, besides the pictures
  if (everything) {
    // The workshop's panel, up as the map opens.
    engine::SceneObject* panel = named("uyari");
    const engine::SceneObject* shown = named("uyari shown");
    ASSERT_TRUE(panel && shown);
    panel->setActive(true);
    panel->setPosition(shown->position());
    panels.push_back(panel);
  }
  ASSERT_TRUE(game.service<engine::UiEvents>().scriptedPointer(engine::ScriptedInput::Kind::Tap, "MiniMapButton"));
  run(8);  // zoomed out, the names grown in, the close button in place
  const engine::SceneObject* close = named("MiniMapCloseButton");
  ASSERT_NE(close, nullptr);
  panels.push_back(close);

  const engine::Camera* camera = engine::Camera::main(game);
  ASSERT_NE(camera, nullptr);
  const auto toScreen = [&](engine::Vec2 world) { return camera->worldToScreenPoint({world.x, world.y, 0}).xy(); };
  std::vector<ScreenBox> pictures, names;
  std::vector<std::string> texts;
  std::vector<bool> shown;
  for (size_t i = 0; i < bodies.size(); ++i) {
    const engine::SceneObject& body = *bodies[i];
    const engine::Vec3 at = body.position();
    const auto* sprite = body.getComponent<engine::SpriteRenderer>();
    const float radius = sprite->sprite()->size.x / 2 * body.lossyScale().x;
    pictures.emplace_back();
    for (const engine::Vec2 d : {engine::Vec2{-radius, -radius}, engine::Vec2{radius, radius}})
      pictures.back().add(toScreen({at.x + d.x, at.y + d.y}));
    const engine::SceneObject& label = *body.child(BodyChild::Label);
    texts.push_back(label.getComponent<engine::Text>()->text());
    const float em = content::kMapLabelFontSize * label.lossyScale().x / engine::kCanvasUnitsPerUnit;
    shown.push_back(em > 0);
    const engine::Vec3 l = label.position();
    const content::MapBox box = content::mapLabelBox({{at.x, at.y}, 0}, {l.x - at.x, l.y - at.y}, texts.back(), em);
    names.emplace_back();
    names.back().add(toScreen(box.min));
    names.back().add(toScreen(box.max));
    if (shown.back()) {
      EXPECT_GE(em * camera->pixelsPerUnit() * kCapitalsOfTheSize, kReadablePixels)
          << "\"" << texts.back() << "\" is too small to read";
    }
  }
  // The pictures are discs: their boxes stand for them, trimmed to the disc's inner square's corners.
  const auto coversPicture = [](const ScreenBox& name, const ScreenBox& picture) {
    const engine::Vec2 c = (picture.min + picture.max) * 0.5f;
    const float r = (picture.max.x - picture.min.x) / 2;
    const float x = std::clamp(c.x, name.min.x, name.max.x), y = std::clamp(c.y, name.min.y, name.max.y);
    return (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) < r * r;
  };
  const bool landscape = GetParam().width > GetParam().height;
  int count = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const bool revealed = bodies[i]->getComponent<engine::SpriteRenderer>()->color().b == 1;
    if (!shown[i]) {
      // A small upright screen, or a panel over the map, may leave out some, never home's.
      EXPECT_FALSE(revealed && ((landscape && !everything) || rows[i].home)) << "\"" << texts[i] << "\" is left out";
      continue;
    }
    ++count;
    for (size_t j = 0; j < names.size(); ++j) {
      if (j > i && shown[j]) {
        EXPECT_FALSE(names[i].overlaps(names[j])) << "\"" << texts[i] << "\" covers \"" << texts[j] << "\"";
      }
      EXPECT_FALSE(coversPicture(names[i], pictures[j])) << "\"" << texts[i] << "\" covers the picture of " << rows[j].name;
    }
    for (const engine::SceneObject* panel : panels) {
      const auto box = onScreen(*panel);
      ASSERT_TRUE(box) << panel->name() << " is not shown";
      EXPECT_FALSE(names[i].overlaps(*box)) << "\"" << texts[i] << "\" is under " << panel->name();
    }
    EXPECT_TRUE(names[i].min.x >= 0 && names[i].min.y >= 0 && names[i].max.x <= GetParam().width &&
                names[i].max.y <= GetParam().height)
        << "\"" << texts[i] << "\" leaves the screen";
  }
  EXPECT_GE(count, 2) << "at least home and the Sun are named";
}

std::vector<SceneSize> mapCases() {
  std::vector<SceneSize> cases;
  for (const char* moment : {"tr_start", "en_start", "tr_found", "en_found"})
    for (const auto& [w, h] : {std::pair{1280, 720}, {640, 360}, {360, 640}, {1920, 1080}}) cases.push_back({"Space Scene", w, h, moment});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(BothLanguagesAtFourSizes, MapLabels, testing::ValuesIn(mapCases()),
                         [](const auto& info) { return testing_support::sceneSizeName(info.param); });

}  // namespace
