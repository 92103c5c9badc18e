// The names on the zoomed-out map, as a child reads them: in both languages and at landscape and
// upright sizes, with the map open, no name covers another name or any planet's picture, and
// every name lies wholly on the screen.
#include <gtest/gtest.h>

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

using testing_support::SceneSize;  // its moment: the language

class MapLabels : public testing_support::SceneAtSize<SceneSize> {};

TEST_P(MapLabels, NoNameCoversAnotherOrAPictureAndEachIsOnTheScreen) {
  setLanguage(game, GetParam().moment == std::string("en") ? Language::English : Language::Turkish);
  ASSERT_TRUE(game.startWithScene(GetParam().scene));
  run(3);
  ASSERT_TRUE(game.service<engine::UiEvents>().scriptedPointer(engine::ScriptedInput::Kind::Tap, "MiniMapButton"));
  run(2.5);

  const auto rows = content::spaceObjects();
  std::vector<content::MapDisc> pictures;
  std::vector<content::MapBox> names;
  std::vector<std::string> texts;
  for (const content::SpaceObjectRow& row : rows) {
    engine::SceneObject* body = nullptr;
    game.forEachObject([&](engine::SceneObject& o) {
      if (!body && o.name() == row.name && o.parent() && o.parent()->name() == "SolarSystem") body = &o;
    });
    ASSERT_NE(body, nullptr) << row.name;
    const engine::Vec3 at = body->position();
    const auto* sprite = body->getComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr) << row.name;
    pictures.push_back({{at.x, at.y}, sprite->sprite()->size.x / 2 * body->lossyScale().x});
    const engine::SceneObject& label = *body->child(BodyChild::Label);
    texts.push_back(label.getComponent<engine::Text>()->text());
    const engine::Vec3 l = label.position();
    names.push_back(content::mapLabelBox({{at.x, at.y}, 0}, {l.x - at.x, l.y - at.y}, texts.back()));
  }
  const engine::Camera* camera = engine::Camera::main(game);
  ASSERT_NE(camera, nullptr);
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t j = 0; j < names.size(); ++j) {
      if (j > i) {
        EXPECT_FALSE(names[i].overlaps(names[j])) << "\"" << texts[i] << "\" covers \"" << texts[j] << "\"";
      }
      EXPECT_FALSE(pictures[j].overlaps(names[i])) << "\"" << texts[i] << "\" covers the picture of " << rows[j].name;
    }
    for (const engine::Vec2 corner : {names[i].min, names[i].max}) {
      const engine::Vec3 s = camera->worldToScreenPoint({corner.x, corner.y, 0});
      EXPECT_TRUE(s.x >= 0 && s.y >= 0 && s.x <= GetParam().width && s.y <= GetParam().height)
          << "\"" << texts[i] << "\" leaves the screen at " << s.x << ", " << s.y;
    }
  }
}

std::vector<SceneSize> mapCases() {
  std::vector<SceneSize> cases;
  for (const char* language : {"tr", "en"})
    for (const auto& [w, h] : {std::pair{1280, 720}, {640, 360}, {360, 640}}) cases.push_back({"Space Scene", w, h, language});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(BothLanguagesAtThreeSizes, MapLabels, testing::ValuesIn(mapCases()),
                         [](const auto& info) { return testing_support::sceneSizeName(info.param); });

}  // namespace
