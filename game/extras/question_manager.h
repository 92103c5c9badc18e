#pragma once
// The grown-up gate: an addition of two small numbers with three answer buttons. The right
// answer opens the more-games panel; a wrong one sends the card away.
//
// Scene layout: child 0 of this object is the gate panel (a backdrop), and its child 0 is the
// card that slides between `down` and `up`. Each label in `textList` sits on the object that
// carries its answer button.

#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui.h"  // the Ref fields need the element types

class QuestionManager : public engine::ComponentOf<QuestionManager> {
 public:
  engine::Ref<engine::Text> question;               // shows "a + b"
  std::vector<engine::Ref<engine::Text>> textList;  // the three answer labels; reordered at each question
  engine::Ref<engine::SceneObject> moreGamesPanel;  // shown after a right answer
  engine::Ref<engine::SceneObject> up;              // where the card rests while the question shows
  engine::Ref<engine::SceneObject> down;            // where the card goes when the gate closes

  /// Shows a new question: the gate opens and the card slides up over 1 s.
  void openPanel();
  /// Slides the card down over 0.5 s, then hides the gate.
  void closePanel();
  /// Hides the gate panel (the closing slide's end).
  void finishPanel();
  /// The right answer: the gate closes at once and the more-games panel opens.
  void correctAnswer();
  /// A wrong answer: logged, and the gate closes.
  void wrongAnswer();
  /// Draws a new addition and wires the three buttons to it.
  void setQuestions();

  void listFields(engine::Fields& fields) override;

 private:
  engine::SceneObject* gatePanel() const;
  engine::SceneObject* card() const;
};
