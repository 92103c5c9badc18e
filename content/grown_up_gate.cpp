#include "content/grown_up_gate.h"

#include <memory>
#include <string>

#include "content/kit.h"
#include "content/sprites.h"
#include "game/extras/more_games_checker.h"
#include "game/extras/push_bootstrap.h"
#include "game/extras/question_manager.h"
#include "engine/art.h"
#include "engine/engine.h"
#include "engine/pixel_canvas.h"
#include "engine/ui.h"

namespace content {

namespace {

using engine::SceneObject;
using engine::Vec3;

// Where the card rests while asking, and where it waits below the screen.
constexpr Vec3 kCardUp{0, 0, 0};
constexpr Vec3 kCardDown{0, -8, 0};

// A friendly little planet shown until a game's own icon has arrived.
std::shared_ptr<engine::Texture> placeholderIcon() {
  const auto planet = sprite("IconPlaceholder", "planet", {1, 1}, rgb(150, 170, 255), rgb(255, 200, 120), {{"bands", 2}});
  const engine::PixelCanvas painted = engine::paintSprite(*planet, 128, 128);
  auto texture = std::make_shared<engine::Texture>();
  texture->name = "IconPlaceholder";
  texture->width = painted.width();
  texture->height = painted.height();
  texture->rgba = painted.bytes();
  return texture;
}

// A backdrop over the whole screen that takes every tap, so nothing behind it reacts.
SceneObject& backdrop(SceneObject& parent, const std::string& name) {
  auto& shade = imageElement(parent, name, sprite(name, "panel", {1, 1}, rgb(10, 12, 40, 190), rgb(10, 12, 40, 190)),
                             {1600, 1000});
  shade.object().addComponent<engine::Button>();
  return shade.object();
}

QuestionManager& buildGate(engine::Engine& e, SceneObject& canvas, SceneObject& moreGamesPanel) {
  auto& root = child(canvas, "GrownUpGate");
  auto& gate = root.addComponent<QuestionManager>();
  auto& panel = backdrop(root, "GatePanel");  // child 0
  auto& card = imageElement(panel, "Card", sprite("GateCard", "panel", {1, 1}, rgb(255, 248, 225), rgb(255, 170, 60)),
                            {660, 440}, kCardDown)
                   .object();  // child 0 of the panel
  gate.question = textElement(card, "Question", "", {560, 130}, 96, {0, 1.05f, 0}, rgb(60, 50, 110));
  gate.question->setAlignment(engine::TextAlignment::MiddleCenter);
  const engine::Rgba colours[] = {rgb(90, 170, 255), rgb(255, 140, 90), rgb(120, 210, 120)};
  for (int i = 0; i < 3; ++i) {
    auto& answer = buttonElement(card, "Answer" + std::to_string(i + 1),
                                 sprite("GateAnswer" + std::to_string(i), "button", {1, 1}, colours[i], rgb(255, 255, 255)),
                                 {150, 150}, {-2.0f + 2.0f * static_cast<float>(i), -0.75f, 0});
    auto& label = textElement(answer.object(), "Label", "", {150, 150}, 80, {}, rgb(255, 255, 255));
    label.setAlignment(engine::TextAlignment::MiddleCenter);
    gate.textList.emplace_back(&label);
  }
  auto& close = buttonElement(card, "GateClose", spriteNamed(e, "ButtonClose"), {90, 90}, {3.0f, 1.9f, 0});
  onClick(close, engine::Ref<QuestionManager>(gate), &QuestionManager::closePanel);
  gate.up = child(root, "Up", kCardUp);
  gate.down = child(root, "Down", kCardDown);
  gate.moreGamesPanel = &moreGamesPanel;
  panel.setActive(false);
  return gate;
}

// One game: a framed icon with the game's name under it.
SceneObject& gameButtonTemplate(SceneObject& panel) {
  auto& button = buttonElement(panel, "GameButton", sprite("GameTile", "panel", {1, 1}, rgb(60, 80, 160), rgb(140, 180, 255)),
                               {200, 240}).object();
  auto& frame = element(button, "Frame", {160, 160}, {0, 0.25f, 0});  // child 0
  element(frame, "Icon", {150, 150}).addComponent<engine::RawImage>();  // its child 0
  auto& name = textElement(button, "Name", "", {190, 60}, 26, {0, -0.85f, 0}, rgb(255, 255, 255));  // child 1
  name.setAlignment(engine::TextAlignment::MiddleCenter);
  return inactive(button);
}

}  // namespace

GrownUpGate buildGrownUpGate(engine::Engine& e, SceneObject& canvas, engine::Button& moreButton) {
  // The panel of games, opened by a right answer.
  auto& games = backdrop(canvas, "MoreGamesPanel");
  auto& board = imageElement(games, "Board", sprite("MoreGamesBoard", "panel", {1, 1}, rgb(30, 40, 90, 235), rgb(120, 160, 255)),
                             {1160, 560}).object();
  textElement(board, "Title", "Diğer Oyunlar", {800, 90}, 56, {0, 2.2f, 0}, rgb(255, 240, 160))
      .setAlignment(engine::TextAlignment::MiddleCenter);
  auto& row = element(board, "Games", {1100, 260}, {0, -0.2f, 0});
  row.addComponent<engine::LayoutGroup>(engine::LayoutDirection::Horizontal, 20).setPadding(20);
  auto& prototype = gameButtonTemplate(board);
  auto& placeholder = element(board, "Placeholder", {150, 150}).addComponent<engine::RawImage>(placeholderIcon());
  inactive(placeholder.object());
  auto& close = buttonElement(board, "MoreGamesClose", spriteNamed(e, "ButtonClose"), {90, 90}, {5.3f, 2.3f, 0});
  const engine::Ref<SceneObject> gamesRef(&games);
  close.onClick.addListener([gamesRef] {
    if (SceneObject* g = gamesRef.get()) g->setActive(false);
  });
  games.setActive(false);

  QuestionManager& gate = buildGate(e, canvas, games);
  onClick(moreButton, engine::Ref<QuestionManager>(gate), &QuestionManager::openPanel);

  auto& checker = child(canvas, "MoreGames").addComponent<MoreGamesChecker>();
  checker.uiTemplate = &prototype;
  checker.uiPanel = &row;
  checker.defImage = &placeholder;
  checker.moreButton = &moreButton.object();
  checker.settings = MoreGamesSettings::fromEnvironment();

  child(canvas, "PushBootstrap").addComponent<PushBootstrap>();
  return {&gate, &games, &checker};
}

}  // namespace content
