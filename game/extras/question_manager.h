#pragma once
// The grown-up gate: an addition of two small numbers with three answer buttons. The right
// answer opens the more-games panel; a wrong one sends the card away.
//
// Scene layout: child 0 of this object is the gate panel (a backdrop), and its child 0 is the
// card that slides between `down` and `up`. Each label in `textList` sits on the object that
// carries its answer button.
//
// Only a deliberate single touch can answer, so that a child gets through by luck alone, about
// once in three: the first finger to land on an answer decides, and from then on no answer takes
// a touch until the next question shows. Fingers that come down together on the gate (within
// kTogether of each other, while the earlier is still down, or in the same frame) are a palm or
// a fist, and count as a wrong answer. The verdict falls kTogether after the deciding touch, so
// a second finger of the same hand is seen first.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/fresh.h"
#include "engine/object.h"
#include "engine/ui.h"  // the Ref fields need the element types

class QuestionManager : public engine::ComponentOf<QuestionManager> {
 public:
  engine::Ref<engine::Text> question;               // shows "a + b"
  std::vector<engine::Ref<engine::Text>> textList;  // the three answer labels; reordered at each question
  engine::Ref<engine::SceneObject> moreGamesPanel;  // shown after a right answer
  engine::Ref<engine::SceneObject> up;              // where the card rests while the question shows
  engine::Ref<engine::SceneObject> down;            // where the card goes when the gate closes

  /// Fingers landing on the gate closer together than this, in seconds, are one hand.
  static constexpr double kTogether = 0.15;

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

  /// Gives the verdict on a chosen answer once no second finger has joined it.
  void onFrame() override;
  void listFields(engine::Fields& fields) override;

 private:
  enum class Choice : uint8_t { Open, Chosen, Answered };
  struct Touch {
    double time = 0;      // unscaled seconds
    int64_t frame = 0;    // frames in one frame cannot be told apart in time: they came together
    engine::Ref<engine::Button> button;
    bool down = true;     // false once its finger lifted
  };

  engine::SceneObject* gatePanel() const;
  engine::SceneObject* card() const;
  void listenToTheGate(engine::Button& button, bool answer, bool right);
  void watchTheGate(engine::SceneObject& panel);
  void hearTouches(engine::Button& button, bool answer, bool right);
  void touchedDown(engine::Button& button, bool answer, bool right);
  void liftedFrom(const engine::Button& button);
  void answer(bool right);
  void lockAnswers(const engine::Button* except);

  engine::Fresh<Choice> choice_{Choice::Answered};  // nothing is answered before a question shows
  engine::Fresh<bool> chosenRight_;
  engine::Fresh<double> chosenAt_;
  engine::Fresh<std::vector<Touch>> touches_;  // recent touches on the gate
  engine::Fresh<bool> gateWatched_;            // the gate's other buttons hear touches
};
