#pragma once
// The grown-ups' corner of the menu: the addition gate, the panel of the maker's other games
// behind it, and the push-messaging bootstrap.
//
// Names scripts can tap: "Answer1", "Answer2", "Answer3" (the gate's answers), "GateClose",
// "MoreGamesClose", the page arrows "MoreGamesPrevious" and "MoreGamesNext", and the game
// buttons, named by their place in the server's list ("0", "2", ...; a game opens on a second tap).

namespace engine {
class Button;
class Engine;
class SceneObject;
}  // namespace engine

class MoreGamesChecker;
class QuestionManager;

namespace content {

/// What buildGrownUpGate made.
struct GrownUpGate {
  QuestionManager* gate = nullptr;         // on "GrownUpGate"; its child 0 is "GatePanel"
  engine::SceneObject* moreGamesPanel = nullptr;  // "MoreGamesPanel", opened by a right answer
  MoreGamesChecker* checker = nullptr;     // on "MoreGames": probe, list, buttons, icons
};

/// Builds the gate and the more-games panel on `canvas` (a 1280 x 720 screen-space canvas) and
/// wires `moreButton` (the checker's `moreButton`, shown only when online) to open the gate.
/// The addresses come from the environment; with none set, nothing goes to the network.
GrownUpGate buildGrownUpGate(engine::Engine& e, engine::SceneObject& canvas, engine::Button& moreButton);

}  // namespace content
