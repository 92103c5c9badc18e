#pragma once
// The grown-ups' corner of the menu: the addition gate, the panel of the maker's other games
// behind it, and the push-messaging bootstrap.
//
// Names scripts can tap: "Answer1", "Answer2", "Answer3" (the gate's answers), "GateClose",
// "MoreGamesClose", the page arrows "MoreGamesPrevious" and "MoreGamesNext", and the game
// buttons, named by their place in the server's list ("0", "2", ...; a game opens on a second tap).

#include <string>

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

/// The top edge of every gate's row of answers, in canvas units from the screen's middle. What a
/// right answer opens keeps its buttons well above it, so a child's next tap lands on nothing.
inline constexpr float kGateAnswersTop = 0;
/// How far the row of answers reaches to either side of the screen's middle, in canvas units.
inline constexpr float kGateAnswersHalfWidth = 275;

/// A backdrop over the whole screen that takes every tap, so nothing behind it reacts.
engine::SceneObject& backdrop(engine::SceneObject& parent, const std::string& name);

/// An addition gate on `canvas` (a 1280 x 720 screen-space canvas) whose right answer opens
/// `opens`. Its objects are named after `prefix`: "<prefix>GatePanel", "<prefix>Answer1" to 3 and
/// "<prefix>GateClose"; the root is "GrownUpGate" with no prefix, "<prefix>Gate" otherwise.
QuestionManager& buildAdditionGate(engine::Engine& e, engine::SceneObject& canvas, engine::SceneObject& opens,
                                   const std::string& prefix);

/// Builds the gate and the more-games panel on `canvas` (a 1280 x 720 screen-space canvas) and
/// wires `moreButton` (the checker's `moreButton`, shown only when online) to open the gate.
/// The addresses come from the environment; with none set, nothing goes to the network.
GrownUpGate buildGrownUpGate(engine::Engine& e, engine::SceneObject& canvas, engine::Button& moreButton);

}  // namespace content
