#pragma once
// Small scenes for the extras: the gate card with its three answer buttons, and a more-games
// panel with a button template, served by a local web server.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "game/extras/more_games_checker.h"
#include "game/extras/question_manager.h"
#include "engine/art.h"
#include "platform/device.h"
#include "engine/engine.h"
#include "platform/http.h"
#include "engine/ui.h"
#include "tests/support/fixtures.h"

namespace extras_test {

using testing_support::kFrame;

/// Runs frames (yielding to the network threads) until `done` holds or `seconds` of wall time pass.
inline bool runUntil(engine::Engine& game, const std::function<bool()>& done, double seconds = 15) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    game.runFrame(kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

/// The gate: "Gate" (QuestionManager) > "GatePanel" (a backdrop over the screen) > "Card" >
/// "Answer1..3" (side by side, 200 canvas units apart) > labels, and "GateClose" above them.
struct GateScene {
  explicit GateScene(engine::Engine& game) : game(game) {
    engine::SceneObject& canvas = game.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    engine::SceneObject& root = game.createObject("Gate", &canvas);
    panel = &game.createObject("GatePanel", &root);
    panel->addComponent<engine::RectTransform>(engine::Vec2{1600, 1000});
    panel->addComponent<engine::Button>();
    card = &game.createObject("Card", panel);
    engine::SceneObject& up = game.createObject("Up", &canvas);
    engine::SceneObject& down = game.createObject("Down", &canvas);
    down.setPosition({0, -8, 0});
    card->setPosition(down.position());
    moreGames = &game.createObject("MoreGamesPanel", &canvas);
    moreGames->setActive(false);
    engine::SceneObject& question = game.createObject("Question", card);
    gate = &root.addComponent<QuestionManager>();
    gate->question = engine::Ref<engine::Text>(&question.addComponent<engine::Text>());
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject& button = game.createObject("Answer" + std::to_string(i + 1), card);
      button.setLocalPosition({-2.0f + 2.0f * static_cast<float>(i), 0, 0});
      button.addComponent<engine::RectTransform>(engine::Vec2{100, 100});
      buttons[i] = &button.addComponent<engine::Button>();
      engine::SceneObject& label = game.createObject("Label", &button);
      gate->textList.emplace_back(&label.addComponent<engine::Text>());
    }
    engine::SceneObject& closeObject = game.createObject("GateClose", card);
    closeObject.setLocalPosition({0, 2.2f, 0});
    closeObject.addComponent<engine::RectTransform>(engine::Vec2{100, 100});
    close = &closeObject.addComponent<engine::Button>();
    close->onClick.addListener([g = engine::Ref<QuestionManager>(gate)] {
      if (QuestionManager* q = g.get()) q->closePanel();
    });
    gate->moreGamesPanel = engine::Ref<engine::SceneObject>(moreGames);
    gate->up = engine::Ref<engine::SceneObject>(&up);
    gate->down = engine::Ref<engine::SceneObject>(&down);
    panel->setActive(false);
  }
  /// The label text of answer button i.
  std::string answer(int i) const {
    return buttons[i]->object().child(0)->getComponent<engine::Text>()->text();
  }
  /// The sum the question asks for.
  int sum() const {
    const std::string q = gate->question->text();
    return std::stoi(q.substr(0, q.find(" + "))) + std::stoi(q.substr(q.find(" + ") + 3));
  }
  /// Index of the button whose label holds the sum.
  int rightButton() const {
    for (int i = 0; i < 3; ++i)
      if (answer(i) == std::to_string(sum())) return i;
    return -1;
  }
  /// The screen pixel at the middle of answer i.
  engine::Vec2 pixelOf(int i) const {
    const engine::SceneObject& b = buttons[i]->object();
    return *engine::Canvas::of(b)->worldToScreen(b.position());
  }
  /// The screen pixel at the middle of the close button.
  engine::Vec2 closePixel() const { return *engine::Canvas::of(close->object())->worldToScreen(close->object().position()); }
  /// A pixel on the card away from every answer.
  engine::Vec2 cardPixel() const { return pixelOf(1) + engine::Vec2{0, 150}; }

  engine::Engine& game;
  QuestionManager* gate = nullptr;
  engine::SceneObject* panel = nullptr;
  engine::SceneObject* card = nullptr;
  engine::SceneObject* moreGames = nullptr;
  engine::Button* buttons[3] = {};
  engine::Button* close = nullptr;
};

/// A more-games panel: `moreButton`, a hidden button template, a panel, a placeholder icon.
struct PanelScene {
  explicit PanelScene(engine::Engine& game) : game(game) {
    engine::SceneObject& canvas = game.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    more = &game.createObject("moreButton", &canvas);
    more->addComponent<engine::Button>();
    engine::SceneObject& prototype = game.createObject("GameButton", &canvas);
    prototype.addComponent<engine::RectTransform>(engine::Vec2{160, 200});
    prototype.addComponent<engine::Button>();
    engine::SceneObject& frame = game.createObject("Frame", &prototype);
    game.createObject("Icon", &frame).addComponent<engine::RawImage>();
    game.createObject("Name", &prototype).addComponent<engine::Text>();
    prototype.setActive(false);
    panel = &game.createObject("Games", &canvas);
    panel->addComponent<engine::LayoutGroup>(engine::LayoutDirection::Horizontal, 20);
    placeholder = std::make_shared<engine::Texture>();
    placeholder->name = "placeholder";
    engine::SceneObject& def = game.createObject("Placeholder", &canvas);
    def.setActive(false);
    auto& defImage = def.addComponent<engine::RawImage>(placeholder);

    checkerObject = &game.createObject("MoreGames", &canvas);
    checkerObject->setActive(false);  // started by start()
    checker = &checkerObject->addComponent<MoreGamesChecker>();
    checker->uiTemplate = engine::Ref<engine::SceneObject>(&prototype);
    checker->uiPanel = engine::Ref<engine::SceneObject>(panel);
    checker->defImage = engine::Ref<engine::RawImage>(&defImage);
    checker->moreButton = engine::Ref<engine::SceneObject>(more);
    game.service<engine::Http>().setLimits({.connectTimeout = std::chrono::milliseconds(1000),
                                            .totalTimeout = std::chrono::milliseconds(1500)});
  }

  /// Starts the checker with these addresses.
  void start(MoreGamesSettings settings) {
    checker->settings = std::move(settings);
    checkerObject->setActive(true);
    game.runFrame(kFrame);
  }
  /// Runs frames until the checker has nothing more to fetch.
  bool settle() {
    engine::Http& http = game.service<engine::Http>();
    int quiet = 0;
    int seen = -1;
    // A routine resumes the frame after its answer and may ask again at once, and a local answer
    // can come back within a frame: nothing in flight and nothing new asked for a few frames
    // means it is done.
    return runUntil(game, [&] {
      const bool still = http.pending() == 0 && http.requestCount() == seen;
      seen = http.requestCount();
      quiet = still ? quiet + 1 : 0;
      return quiet > 5;
    });
  }
  /// The filled game buttons in display order.
  std::vector<engine::SceneObject*> buttons() const {
    std::vector<engine::SceneObject*> out;
    for (const auto& b : checker->uiObjects)
      if (b && b->activeSelf()) out.push_back(b.get());
    return out;
  }
  /// Taps a game button as a finger would.
  void tap(engine::SceneObject& button) {
    game.service<engine::UiEvents>().clickObject(button);
    game.runFrame(kFrame);
  }
  /// The texture shown on a game button.
  static std::shared_ptr<engine::Texture> icon(const engine::SceneObject& button) {
    return button.child(0)->child(0)->getComponent<engine::RawImage>()->texture();
  }
  /// The name shown on a game button.
  static std::string name(const engine::SceneObject& button) {
    return button.child(1)->getComponent<engine::Text>()->text();
  }
  /// Addresses handed to the device so far.
  std::vector<std::string> opened() const { return game.service<engine::Device>().recording()->openedUrls(); }

  engine::Engine& game;
  engine::SceneObject* more = nullptr;
  engine::SceneObject* panel = nullptr;
  engine::SceneObject* checkerObject = nullptr;
  MoreGamesChecker* checker = nullptr;
  std::shared_ptr<engine::Texture> placeholder;
};

}  // namespace extras_test
