#include "content/grown_up_gate.h"

#include <memory>
#include <string>

#include "content/kit.h"
#include "content/sprites.h"
#include "game/audio/caption_cover.h"
#include "game/extras/more_games_checker.h"
#include "game/extras/more_games_pager.h"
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

// The answers, in canvas units with the card at rest: a row across the screen's middle, just
// below it. The panel of games keeps every button it has well above this row, so the taps of a
// child who got through keep landing where nothing opens.
constexpr float kAnswerRowY = -75;
constexpr float kAnswerSpacing = 200;
constexpr float kAnswerSize = 150;
constexpr float kAnswerRowTop = kAnswerRowY + kAnswerSize / 2;
static_assert(kAnswerRowTop == kGateAnswersTop && kAnswerSpacing + kAnswerSize / 2 == kGateAnswersHalfWidth,
              "what opens behind a gate is laid out against the answers' place");

// The panel of games, in canvas units from the screen's middle.
constexpr int kGamesPerPage = 4;
constexpr engine::Vec2 kTileSize{200, 220};
constexpr float kTileSpacing = 24;
constexpr float kTileRowY = 145;  // the tiles' bottom edge is 35 units above the answers' top
constexpr float kBoardY = 110;
constexpr engine::Vec2 kBoardSize{1180, 460};
constexpr float kArrowX = 520;
constexpr float kArrowSize = 120;
constexpr float kBoardPortraitScale = 0.58f;  // 1180 wide in 720
static_assert(kTileRowY - kTileSize.y / 2 > kAnswerRowTop + 25, "the games must stay clear of the answers");
static_assert(kBoardY + (kTileRowY - kBoardY - kTileSize.y / 2) * kBoardPortraitScale > kAnswerRowTop + 25,
              "upright, the games must stay clear of the answers too");
static_assert(kGamesPerPage * kTileSize.x + (kGamesPerPage - 1) * kTileSpacing < 2 * (kArrowX - kArrowSize / 2) - 20,
              "the arrows must stay clear of the games");

// A local position in world units, from canvas units relative to a parent at `parentY`.
Vec3 at(float x, float y, float parentY = 0) {
  return {x / engine::kCanvasUnitsPerUnit, (y - parentY) / engine::kCanvasUnitsPerUnit, 0};
}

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

}  // namespace

SceneObject& backdrop(SceneObject& parent, const std::string& name) {
  // A plain shade with no picture to paint, so it can reach past the edges of any screen, a tall
  // phone's or a wide monitor's, and catch every tap there too.
  auto& shade = imageElement(parent, name, nullptr, {8000, 8000}, {}, rgb(10, 12, 40, 190));
  shade.object().addComponent<engine::Button>();
  return shade.object();
}

QuestionManager& buildAdditionGate(engine::Engine& e, SceneObject& canvas, SceneObject& opens, const std::string& prefix) {
  auto& root = child(canvas, prefix.empty() ? std::string("GrownUpGate") : prefix + "Gate");
  auto& gate = root.addComponent<QuestionManager>();
  auto& panel = backdrop(root, prefix + "GatePanel");  // child 0
  panel.addComponent<CaptionCover>();  // a grown-up's question: no caption over it
  auto& card = imageElement(panel, "Card", sprite("GateCard", "panel", {1, 1}, rgb(255, 248, 225), rgb(255, 170, 60)),
                            {660, 440}, kCardDown)
                   .object();  // child 0 of the panel
  gate.question = textElement(card, "Question", "", {560, 130}, 96, {0, 1.05f, 0}, rgb(60, 50, 110));
  gate.question->setAlignment(engine::TextAlignment::MiddleCenter);
  const engine::Rgba colours[] = {rgb(90, 170, 255), rgb(255, 140, 90), rgb(120, 210, 120)};
  for (int i = 0; i < 3; ++i) {
    auto& answer = buttonElement(card, prefix + "Answer" + std::to_string(i + 1),
                                 sprite("GateAnswer" + std::to_string(i), "button", {1, 1}, colours[i], rgb(255, 255, 255)),
                                 {kAnswerSize, kAnswerSize}, at(kAnswerSpacing * static_cast<float>(i - 1), kAnswerRowY));
    auto& label = textElement(answer.object(), "Label", "", {kAnswerSize, kAnswerSize}, 80, {}, rgb(255, 255, 255));
    label.setAlignment(engine::TextAlignment::MiddleCenter);
    gate.textList.emplace_back(&label);
  }
  auto& close = buttonElement(card, prefix + "GateClose", spriteNamed(e, "ButtonClose"), {90, 90}, {3.0f, 1.9f, 0});
  onClick(close, engine::Ref<QuestionManager>(gate), &QuestionManager::closePanel);
  gate.up = child(root, "Up", kCardUp);
  gate.down = child(root, "Down", kCardDown);
  gate.moreGamesPanel = &opens;
  panel.setActive(false);
  return gate;
}

namespace {

// One game: a framed icon with the game's name under it, cut short with "…" when it is long.
SceneObject& gameButtonTemplate(SceneObject& panel) {
  auto& button = buttonElement(panel, "GameButton", sprite("GameTile", "panel", {1, 1}, rgb(60, 80, 160), rgb(140, 180, 255)),
                               kTileSize).object();
  auto& frame = element(button, "Frame", {150, 150}, at(0, 25));         // child 0
  element(frame, "Icon", {140, 140}).addComponent<engine::RawImage>();  // its child 0
  auto& name = textElement(button, "Name", "", {184, 44}, 24, at(0, -80), rgb(255, 255, 255));  // child 1
  name.setAlignment(engine::TextAlignment::MiddleCenter);
  name.setOverflow(engine::TextOverflow::Ellipsis);
  return inactive(button);
}

// A big round arrow that turns the panel's page.
engine::Button& pageArrow(SceneObject& board, const std::string& name, int icon, float x) {
  return buttonElement(board, name, sprite(name, "button", {1, 1}, rgb(255, 190, 60), rgb(255, 255, 255), {{"icon", static_cast<float>(icon)}}),
                       {kArrowSize, kArrowSize}, at(x, kTileRowY, kBoardY));
}

}  // namespace

GrownUpGate buildGrownUpGate(engine::Engine& e, SceneObject& canvas, engine::Button& moreButton) {
  // The panel of games, opened by a right answer: a page of games in the top half of the
  // screen, the arrows beside them, and below them only words.
  auto& games = backdrop(canvas, "MoreGamesPanel");
  games.addComponent<CaptionCover>();  // the greeting's bubble never hides its first tiles
  auto& pager = games.addComponent<MoreGamesPager>();
  pager.perPage = kGamesPerPage;
  auto& board = imageElement(games, "Board", sprite("MoreGamesBoard", "panel", {1, 1}, rgb(30, 40, 90, 235), rgb(120, 160, 255)),
                             kBoardSize, at(0, kBoardY)).object();
  // Upright, the board keeps its layout, smaller, with every button still above the answers' row.
  board.addComponent<engine::ScreenAnchor>().setPortrait({0.5f, 0.5f}, {0, kBoardY}, kBoardPortraitScale);
  textElement(board, "Title", N_("Diğer Oyunlar"), {800, 70}, 50, at(0, 298, kBoardY), rgb(255, 240, 160))
      .setAlignment(engine::TextAlignment::MiddleCenter);
  const float rowWidth = kGamesPerPage * kTileSize.x + (kGamesPerPage - 1) * kTileSpacing;
  auto& row = element(board, "Games", {rowWidth, kTileSize.y}, at(0, kTileRowY, kBoardY));
  auto& layout = row.addComponent<engine::LayoutGroup>(engine::LayoutDirection::Horizontal, kTileSpacing);
  layout.setCentred(true);
  auto& prototype = gameButtonTemplate(board);
  auto& placeholder = element(board, "Placeholder", {140, 140}).addComponent<engine::RawImage>(placeholderIcon());
  inactive(placeholder.object());
  pager.previousButton = &pageArrow(board, "MoreGamesPrevious", 1, -kArrowX);
  pager.nextButton = &pageArrow(board, "MoreGamesNext", 2, kArrowX);
  pager.pageLabel = &textElement(board, "MoreGamesPage", "", {300, 50}, 34, at(0, 0, kBoardY), rgb(200, 215, 255));
  pager.pageLabel->setAlignment(engine::TextAlignment::MiddleCenter);
  pager.hint = &textElement(board, "MoreGamesHint", N_("Mağazada açmak için oyuna bir kez daha dokunun"), {1000, 50}, 32,
                            at(0, -60, kBoardY), rgb(255, 240, 160));
  pager.hint->setAlignment(engine::TextAlignment::MiddleCenter);
  inactive(pager.hint->object());
  auto& close = buttonElement(board, "MoreGamesClose", spriteNamed(e, "ButtonClose"), {90, 90}, at(545, 300, kBoardY));
  const engine::Ref<SceneObject> gamesRef(&games);
  close.onClick.addListener([gamesRef] {
    if (SceneObject* g = gamesRef.get()) g->setActive(false);
  });
  games.setActive(false);

  QuestionManager& gate = buildAdditionGate(e, canvas, games, "");
  onClick(moreButton, engine::Ref<QuestionManager>(gate), &QuestionManager::openPanel);

  auto& checker = child(canvas, "MoreGames").addComponent<MoreGamesChecker>();
  checker.uiTemplate = &prototype;
  checker.uiPanel = &row;
  checker.defImage = &placeholder;
  checker.pager = &pager;
  checker.moreButton = &moreButton.object();
  checker.settings = MoreGamesSettings::fromEnvironment();

  child(canvas, "PushBootstrap").addComponent<PushBootstrap>();
  return {&gate, &games, &checker};
}

}  // namespace content
