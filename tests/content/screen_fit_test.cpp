// Every scene fits every window: in each scene and moment, at landscape and upright sizes from
// 640x360 to 2560x1080 and 360x640, every button that takes a touch and every label shown lies
// wholly on the screen (a backdrop may cover all of it), as do the guide and the countdown digit.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/ui.h"
#include "game/core/flight_context.h"
#include "game/core/scene_names.h"
#include "game/flight/game_manager.h"
#include "tests/content/scene_at_size.h"

namespace {

using testing_support::SceneSize;

struct Box {
  engine::Vec2 min, max;
};

// The screen rectangle of world points as a canvas (or, without one, the main camera) shows them.
std::optional<Box> onScreen(engine::Engine& game, const engine::Canvas* canvas, const std::vector<engine::Vec3>& points) {
  const engine::Camera* camera = engine::Camera::main(game);
  std::optional<Box> box;
  for (const engine::Vec3& p : points) {
    std::optional<engine::Vec2> s;
    if (canvas) s = canvas->worldToScreen(p);
    else if (camera) s = camera->worldToScreenPoint(p).xy();
    if (!s) return std::nullopt;
    if (!box) box = Box{*s, *s};
    box->min = {std::min(box->min.x, s->x), std::min(box->min.y, s->y)};
    box->max = {std::max(box->max.x, s->x), std::max(box->max.y, s->y)};
  }
  return box;
}

class ScreenFit : public testing_support::SceneAtSize<SceneSize> {
 protected:
  bool tap(const std::string& name) {
    return game.service<engine::UiEvents>().scriptedPointer(engine::ScriptedInput::Kind::Tap, name);
  }
  // The object named `name`, shown or not.
  engine::SceneObject* find(const std::string& name) {
    engine::SceneObject* found = nullptr;
    game.forEachObject([&](engine::SceneObject& o) {
      if (!found && o.name() == name) found = &o;
    });
    if (!found) ADD_FAILURE() << "no " << name;
    return found;
  }

  // Plays the scene to the case's moment.
  void reach(const std::string& moment) {
    if (moment == "greeting") run(4.5);
    else if (moment == "badges") { run(3); ASSERT_TRUE(tap("BadgesButton")); run(0.5); }
    else if (moment == "gate" || moment == "moreGames") {
      run(3);
      engine::SceneObject* more = find("MoreGamesButton");
      ASSERT_NE(more, nullptr);
      more->setActive(true);  // as once the device is known to be online
      ASSERT_TRUE(tap("MoreGamesButton"));
      run(1.5);
      if (moment == "moreGames") {
        engine::SceneObject *gate = find("GatePanel"), *games = find("MoreGamesPanel");
        ASSERT_TRUE(gate && games);
        gate->setActive(false);
        games->setActive(true);
        run(1);
      }
    } else if (moment == "settingsGate") {
      run(1.2);  // the question shows at 4.5 s, as the other gate's does
      auto& ui = game.service<engine::UiEvents>();
      ASSERT_TRUE(ui.scriptedPointer(engine::ScriptedInput::Kind::Press, "SettingsButton"));
      run(2.1);
      ui.scriptedPointer(engine::ScriptedInput::Kind::Release, "SettingsButton");
      run(1.2);
    } else if (moment == "settings") {
      run(3);
      engine::SceneObject* card = find("SettingsPanel");
      ASSERT_NE(card, nullptr);
      card->setActive(true);
      run(1);
    } else if (moment == "hull") run(2.5);
    else if (moment == "colour" || moment == "rockets" || moment == "tanks") {
      run(2.5);
      ASSERT_TRUE(tap(moment == "colour" ? "smokeChooser" : moment == "rockets" ? "rocketChooser" : "tankChooser"));
      run(3);
    } else if (moment == "buy") { run(2.5); ASSERT_TRUE(tap("Body2")); run(1.5); }
    else if (moment == "countdown") run(1.5);
    else if (moment == "wayBack") run(3);
    else if (moment == "pause") { run(3); ASSERT_TRUE(tap("PauseButton")); run(1); }
    else if (moment == "map") { run(3); ASSERT_TRUE(tap("MiniMapButton")); run(2.5); }
    else if (moment == "celebration") {
      run(3);
      ASSERT_NO_FATAL_FAILURE(showCelebration());
      run(0.5);
    } else if (moment == "badge") {
      run(3);
      ASSERT_NO_FATAL_FAILURE(unlockFirstBadge());
      run(2);
    } else if (moment == "gameOver") {
      run(3);
      GameManager* gm = FlightContext::of(game).gameManager.get();
      ASSERT_NE(gm, nullptr);
      gm->GameOver(0);
      run(1.5);
    } else run(1.5);
  }
};

// Panels that wait wholly out of sight until they slide in: the workshop's catalogues not in
// front, below the screen, and the too-weak warning, above it.
const std::set<std::string> kParked = {"SpaceshipPanel", "FirePanel", "RocketPanel", "TankPanel", "uyari"};

TEST_P(ScreenFit, NothingShownIsCut) {
  const SceneSize c = GetParam();
  ASSERT_TRUE(game.startWithScene(c.scene));
  reach(c.moment);
  if (HasFatalFailure()) return;
  const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
  constexpr float kSlack = 1;  // a pixel of rounding
  auto inside = [&](const Box& b) {
    return b.min.x >= -kSlack && b.min.y >= -kSlack && b.max.x <= w + kSlack && b.max.y <= h + kSlack;
  };
  auto covers = [&](const Box& b) { return b.min.x <= 0 && b.min.y <= 0 && b.max.x >= w && b.max.y >= h; };
  auto outside = [&](const Box& b) { return b.max.x <= 0 || b.min.x >= w || b.max.y <= 0 || b.min.y >= h; };
  auto parked = [&](const engine::SceneObject& o) {
    for (const engine::SceneObject* p = &o; p; p = p->parent()) {
      if (!kParked.contains(p->name())) continue;
      const auto* rect = p->getComponent<engine::RectTransform>();
      const auto corners = rect->worldCorners();
      const auto box = onScreen(game, engine::Canvas::of(*p), {corners.begin(), corners.end()});
      return box && outside(*box);
    }
    return false;
  };

  int checked = 0;
  game.forEachObject([&](engine::SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    const auto* rect = o.getComponent<engine::RectTransform>();
    if (!rect) return;
    const auto* button = o.getComponent<engine::Button>();
    const auto* label = o.getComponent<engine::Text>();
    const bool touchable = button && button->acceptsPointer();
    const bool readable = label && label->shown() && !label->text().empty() && label->canvas();
    if (!touchable && !readable) return;
    const engine::Vec3 scale = o.lossyScale();
    if (scale.x == 0 || scale.y == 0) return;  // collapsed, waiting to pop in
    const auto corners = rect->worldCorners();
    const auto box = onScreen(game, engine::Canvas::of(o), {corners.begin(), corners.end()});
    ASSERT_TRUE(box) << o.name();
    ++checked;
    if (inside(*box) || covers(*box) || parked(o)) return;
    ADD_FAILURE() << o.name() << (label ? " \"" + label->text() + "\"" : std::string()) << " spans (" << box->min.x
                  << ", " << box->min.y << ") to (" << box->max.x << ", " << box->max.y << ") on a " << c.width << "x"
                  << c.height << " screen";
  });

  // What stands in the world and must be seen whole: the guide, the countdown digit, the name.
  for (const char* name : {"Start_00060", "CountDown", "GameName", "Splash"}) {
    const engine::SceneObject* o = game.find(name);
    if (!o || !o->activeInHierarchy()) continue;
    engine::Vec2 half;
    if (const auto* sprite = o->getComponent<engine::SpriteRenderer>()) half = sprite->size() / 2;
    else if (const auto* rect = o->getComponent<engine::RectTransform>()) half = rect->worldSize() / 2;
    const engine::Vec3 s = o->lossyScale(), p = o->position();
    half = {half.x * std::abs(s.x), half.y * std::abs(s.y)};
    const auto box = onScreen(game, nullptr, {{p.x - half.x, p.y - half.y, p.z}, {p.x + half.x, p.y + half.y, p.z}});
    ASSERT_TRUE(box);
    ++checked;
    EXPECT_TRUE(inside(*box)) << name << " spans (" << box->min.x << ", " << box->min.y << ") to (" << box->max.x
                              << ", " << box->max.y << ") on a " << c.width << "x" << c.height << " screen";
  }
  EXPECT_GT(checked, 0) << "nothing was checked";

  // The map shows every planet it has revealed, and the Sun, on any screen shape.
  if (c.moment == std::string("map"))
    if (const engine::SceneObject* solar = find("SolarSystem"))
      for (int i = 0; i < solar->childCount(); ++i) {
        const engine::SceneObject& body = *solar->child(i);
        if (!body.activeInHierarchy()) continue;
        const auto box = onScreen(game, nullptr, {body.position()});
        ASSERT_TRUE(box);
        EXPECT_TRUE(inside(*box)) << body.name() << " is off the map at (" << box->min.x << ", " << box->min.y << ")";
      }

  // Of the workshop's catalogues only the one in front is seen; the others wait wholly out of sight.
  int catalogues = 0;
  game.forEachObject([&](engine::SceneObject& o) {
    if (!o.activeInHierarchy() || !kParked.contains(o.name()) || o.name() == "uyari") return;
    const auto corners = o.getComponent<engine::RectTransform>()->worldCorners();
    const auto box = onScreen(game, engine::Canvas::of(o), {corners.begin(), corners.end()});
    if (box && !outside(*box)) ++catalogues;
  });
  EXPECT_LE(catalogues, 1) << "a catalogue waiting for its turn shows";
}

std::vector<SceneSize> screenFitCases() {
  struct Moment {
    const char* scene;
    const char* moment;
  };
  const Moment moments[] = {
      {scenes::kSplash, "logo"},           {scenes::kProfiles, "picker"},       {scenes::kMenu, "greeting"},
      {scenes::kMenu, "badges"},           {scenes::kMenu, "gate"},             {scenes::kMenu, "moreGames"},
      {scenes::kMenu, "settingsGate"},     {scenes::kMenu, "settings"},         {scenes::kSpaceBuilder, "hull"},
      {scenes::kSpaceBuilder, "colour"},   {scenes::kSpaceBuilder, "rockets"},  {scenes::kSpaceBuilder, "tanks"},
      {scenes::kSpaceBuilder, "buy"},      {scenes::kRamp, "countdown"},        {scenes::kSpaceScene, "wayBack"},
      {scenes::kSpaceScene, "pause"},      {scenes::kSpaceScene, "map"},        {scenes::kSpaceScene, "celebration"},
      {scenes::kSpaceScene, "badge"},      {scenes::kSpaceScene, "gameOver"},
  };
  const std::pair<int, int> sizes[] = {{1280, 720}, {800, 600},  {640, 360},  {360, 640},
                                       {720, 1280}, {1920, 1080}, {2560, 1080}};
  std::vector<SceneSize> out;
  for (const Moment& m : moments)
    for (auto [w, h] : sizes) out.push_back({m.scene, w, h, m.moment});
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryScene, ScreenFit, testing::ValuesIn(screenFitCases()),
                         [](const testing::TestParamInfo<SceneSize>& info) { return testing_support::sceneSizeName(info.param); });

}  // namespace
