/*
 * Runs the gate from a fresh question to its verdict. openPanel draws the sum and slides the card
 * in; each press then reaches touchedDown, which either fails the gate for joined fingers or
 * records a choice that onFrame judges later. choice_ moves from Open to Chosen to Answered, or
 * straight to Answered, and stops a second verdict; setQuestions is what opens it again. touches_
 * holds the recent presses that tell one finger from several.
 */
#include "game/extras/question_manager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace {

// Whole numbers from `low` to `high`, both included.
int draw(engine::Random& random, int low, int high) { return random.range(low, high + 1); }

// The answer button of a label: on the label's parent.
engine::Button* buttonOf(const engine::Text& label) {
  engine::SceneObject* parent = label.object().parent();
  return parent ? parent->getComponent<engine::Button>() : nullptr;
}

}  // namespace

engine::SceneObject* QuestionManager::gatePanel() const { return object().child(0); }

engine::SceneObject* QuestionManager::card() const {
  engine::SceneObject* panel = gatePanel();
  return panel ? panel->child(0) : nullptr;
}

void QuestionManager::setQuestions() {
  engine::Random& random = engine().random();
  const int a = draw(random, 1, 8);
  // The bound keeps the sum between 2 and 9, one digit like the wrong answers: a = 8 forces b = 1.
  const int b = draw(random, 1, 9 - a);
  const int s = a + b;
  int c = draw(random, 1, 9);
  while (c == s) c = draw(random, 1, 9);
  // The redraws can end, because at most two of the nine values are taken.
  int d = draw(random, 1, 9);
  while (d == s || d == c) d = draw(random, 1, 9);

  if (auto* q = question.get()) q->setText(std::to_string(a) + " + " + std::to_string(b));
  // On this path choice_ is not set to Open, so a gate that was closed before still accepts no
  // answer.
  if (textList.size() != 3) {
    engine::log::error("QuestionManager: textList needs three answer labels, it has " + std::to_string(textList.size()));
    return;
  }
  // Picks the label for the right answer. With labels A, B, C and k = 1, B gets the sum, A and C
  // the wrong values, and the list becomes A, C, B. Putting B back keeps three labels for the next
  // question.
  const auto k = static_cast<size_t>(draw(random, 0, 2));
  engine::Ref<engine::Text> right = textList[k];
  textList.erase(textList.begin() + static_cast<std::ptrdiff_t>(k));
  auto wire = [this](engine::Text* label, int value, bool isRight) {
    if (!label) return;
    label->setText(std::to_string(value));
    if (engine::Button* button = buttonOf(*label)) {
      // Undoes the lock left by the previous question's verdict.
      button->setInteractable(true);
      listenToTheGate(*button, true, isRight);
    }
  };
  wire(right.get(), s, true);
  wire(textList[0].get(), c, false);
  wire(textList[1].get(), d, false);
  textList.push_back(std::move(right));
  // A leftover touch could make the first press on the new question look like a second finger.
  touches_.clear();
  choice_ = Choice::Open;
}

void QuestionManager::listenToTheGate(engine::Button& button, bool isAnswer, bool isRight) {
  // Every answer is judged here, on the way down; a click decides nothing.
  button.onClick.removeAllListeners();
  // The same buttons serve question after question; an old listener would also judge the press,
  // using the previous question's isRight.
  button.onPress.removeAllListeners();
  button.onRelease.removeAllListeners();
  hearTouches(button, isAnswer, isRight);
}

void QuestionManager::watchTheGate(engine::SceneObject& panel) {
  // The backdrop, the card and the close button hear fingers too, keeping their own listeners:
  // a palm that covers the close button and an answer is still a palm.
  if (gateWatched_) return;
  // hearTouches adds listeners without removing any. A second pass would report one finger twice
  // in the same frame, which counts as a fist. The answer buttons are left out below for the same
  // reason: setQuestions has already wired them.
  gateWatched_ = true;
  std::vector<engine::Button*> answers;
  for (const engine::Ref<engine::Text>& label : textList)
    if (const engine::Text* l = label.get()) answers.push_back(buttonOf(*l));
  for (engine::Button* b : panel.getComponentsInChildren<engine::Button>(true))
    if (std::find(answers.begin(), answers.end(), b) == answers.end()) hearTouches(*b, false, false);
}

void QuestionManager::hearTouches(engine::Button& button, bool isAnswer, bool isRight) {
  const engine::Ref<QuestionManager> self(this);
  const engine::Ref<engine::Button> pressed(&button);
  button.onPress.addListener([self, pressed, isAnswer, isRight] {
    QuestionManager* q = self.get();
    engine::Button* b = pressed.get();
    if (q && b) q->touchedDown(*b, isAnswer, isRight);
  });
  button.onRelease.addListener([self, pressed] {
    QuestionManager* q = self.get();
    const engine::Button* b = pressed.get();
    if (q && b) q->liftedFrom(*b);
  });
}

void QuestionManager::touchedDown(engine::Button& button, bool isAnswer, bool isRight) {
  const double now = engine().time().unscaledTime();
  const int64_t frame = engine().time().frameCount();
  std::erase_if(touches_, [now, frame](const Touch& t) { return !t.button || (now - t.time > kTogether && t.frame != frame); });
  // With one finger down at 1.00, a second at 1.10 counts as together if the first is still down.
  // If the first lifted at 1.05 in an earlier frame, it does not; by 1.20 the first entry has been
  // erased.
  const bool together = std::any_of(touches_.begin(), touches_.end(), [frame](const Touch& t) {
    return t.down || t.frame == frame;
  });
  // Added after the test above, or the touch would match its own frame.
  touches_.push_back({now, frame, engine::Ref<engine::Button>(&button), true});
  if (choice_ == Choice::Answered) return;
  // Comes before the choice is considered, so a joining finger turns even a right choice already
  // made into a wrong answer.
  if (together) {
    answer(false);
    return;
  }
  // A lone touch on the backdrop or card chooses nothing, and a later separate tap cannot replace
  // the first choice.
  if (isAnswer && choice_ == Choice::Open) {
    choice_ = Choice::Chosen;
    chosenRight_ = isRight;
    chosenAt_ = now;
    lockAnswers(&button);
  }
}

void QuestionManager::liftedFrom(const engine::Button& button) {
  // One release clears one press, so two presses on the same button need two releases.
  for (Touch& t : touches_)
    if (t.down && t.button.get() == &button) {
      t.down = false;
      return;
    }
}

void QuestionManager::onFrame() {
  // A choice made at 5.00 is judged in the first frame at or after 5.15, leaving touchedDown that
  // long to overrule it.
  if (choice_ == Choice::Chosen && engine().time().unscaledTime() - chosenAt_ >= kTogether) answer(chosenRight_);
}

void QuestionManager::answer(bool right) {
  choice_ = Choice::Answered;
  lockAnswers(nullptr);
  if (right) correctAnswer();
  else wrongAnswer();
}

// Passing null locks every answer button, since no button equals it.
void QuestionManager::lockAnswers(const engine::Button* except) {
  for (const engine::Ref<engine::Text>& label : textList)
    if (const engine::Text* l = label.get())
      if (engine::Button* button = buttonOf(*l); button && button != except) button->setInteractable(false);
}

void QuestionManager::openPanel() {
  // Drawn before the panel is shown, so the previous sum is not seen on opening.
  setQuestions();
  engine::SceneObject* panel = gatePanel();
  if (!panel) return;
  panel->setActive(true);
  watchTheGate(*panel);
  engine::SceneObject* c = card();
  engine::SceneObject* target = up.get();
  if (c && target) {
    const engine::Vec3 p = target->position();
    engine::tween::moveTo(*c, {.x = p.x, .y = p.y, .z = p.z}, {.time = 1.0f, .ease = engine::Ease::Linear});
  }
}

void QuestionManager::correctAnswer() {
  engine::SceneObject* c = card();
  if (c) {
    // The right answer can come during the one-second opening slide; a tween still running would
    // carry the card away from its resting place.
    engine::tween::stop(*c);
    if (engine::SceneObject* rest = down.get()) c->setPosition(rest->position());
  }
  if (engine::SceneObject* panel = gatePanel()) panel->setActive(false);
  if (engine::SceneObject* games = moreGamesPanel.get()) games->setActive(true);
}

void QuestionManager::wrongAnswer() {
  engine::log::info("Wrong");
  closePanel();
}

void QuestionManager::closePanel() {
  // Set before the slide starts: a choice still waiting for its verdict is dropped, so onFrame
  // cannot open the games panel while the card is leaving.
  choice_ = Choice::Answered;
  lockAnswers(nullptr);
  engine::SceneObject* c = card();
  engine::SceneObject* target = down.get();
  // With no slide there is no completion call, so the panel is hidden directly.
  if (!c || !target) {
    finishPanel();
    return;
  }
  const engine::Vec3 p = target->position();
  engine::tween::moveTo(*c, {.x = p.x, .y = p.y, .z = p.z},
                        {.time = 0.5f, .ease = engine::Ease::Linear,
                         .onComplete = engine::tween::call(*this, &QuestionManager::finishPanel)});
}

void QuestionManager::finishPanel() {
  if (engine::SceneObject* panel = gatePanel()) panel->setActive(false);
}

void QuestionManager::listFields(engine::Fields& fields) {
  fields.ref("question", question, engine::Wiring::Required)
      .refs("textList", textList, engine::Wiring::Required)
      .ref("moreGamesPanel", moreGamesPanel, engine::Wiring::Required)
      .ref("up", up, engine::Wiring::Required)
      .ref("down", down, engine::Wiring::Required);
}
