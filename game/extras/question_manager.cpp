#include "game/extras/question_manager.h"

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
  const int b = draw(random, 1, 9 - a);
  const int s = a + b;
  int c = draw(random, 1, 9);
  while (c == s) c = draw(random, 1, 9);
  int d = draw(random, 1, 9);
  while (d == s || d == c) d = draw(random, 1, 9);

  if (auto* q = question.get()) q->setText(std::to_string(a) + " + " + std::to_string(b));
  if (textList.size() != 3) {
    engine::log::error("QuestionManager: textList needs three answer labels, it has " + std::to_string(textList.size()));
    return;
  }
  const engine::Ref<QuestionManager> self(this);
  auto wire = [&self](engine::Text* label, int value, void (QuestionManager::*answer)()) {
    if (!label) return;
    label->setText(std::to_string(value));
    if (engine::Button* button = buttonOf(*label)) {
      button->onClick.removeAllListeners();
      button->onClick.addListener([self, answer] {
        if (QuestionManager* q = self.get()) (q->*answer)();
      });
    }
  };
  const auto k = static_cast<size_t>(draw(random, 0, 2));
  engine::Ref<engine::Text> right = textList[k];
  textList.erase(textList.begin() + static_cast<std::ptrdiff_t>(k));
  wire(right.get(), s, &QuestionManager::correctAnswer);
  wire(textList[0].get(), c, &QuestionManager::wrongAnswer);
  wire(textList[1].get(), d, &QuestionManager::wrongAnswer);
  textList.push_back(std::move(right));
}

void QuestionManager::openPanel() {
  setQuestions();
  engine::SceneObject* panel = gatePanel();
  if (!panel) return;
  panel->setActive(true);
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
  engine::SceneObject* c = card();
  engine::SceneObject* target = down.get();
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
