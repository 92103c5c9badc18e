/*
 * Drives a panel that chooses, adds, names, re-pictures and removes children's profiles. Its state
 * is the chosen place, what a tapped picture is for, how many removal questions were answered and
 * the name being typed. Changes go to this state or to the profile store, and `refresh` then
 * redraws the panel from both. Switching to another child or task first calls `finishNaming`, so a
 * half-typed name is kept for the child it belongs to.
 */
#include "game/scenes/profile_manager.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "save/profiles.h"

namespace {

constexpr const char* kMenuPicture = "ProfileButton";  // the menu's corner shows the child playing
constexpr engine::Rgba kProfileDimmed{1, 1, 1, 0.35f};
constexpr engine::Rgba kProfileLit{1, 1, 1, 1};

void usable(engine::SceneObject* button, bool can) {
  if (!button) return;
  if (auto* b = button->getComponent<engine::Button>()) b->setInteractable(can);
  if (auto* image = button->getComponent<engine::Image>()) image->setColor(can ? kProfileLit : kProfileDimmed);
}

}  // namespace

void ProfileManager::open() {
  const profiles::Profiles& children = profiles::Profiles::of(engine());
  selected_ = 1;
  // Places count from 1, while the folder identifies a child: with folders 4, 7 and 9 and the
  // child of folder 7 playing, `selected_` becomes 2.
  for (int place = 1; place <= children.count(); ++place)
    if (children.at(place)->folder == children.current().folder) selected_ = place;
  picking_ = Picking::None;
  questionsAnswered_ = 0;
  object().setActive(true);
  refresh();
}

void ProfileManager::close() {
  // Has to run here to save a typed name, because `onDisabled` only ends the typing.
  finishNaming();
  picking_ = Picking::None;
  questionsAnswered_ = 0;
  object().setActive(false);
}

void ProfileManager::select(int place) {
  if (!profiles::Profiles::of(engine()).at(place)) return;
  // Must come before `selected_` changes: the typed name is written to the child at `selected_`,
  // so the other order would rename the wrong one.
  finishNaming();
  selected_ = place;
  questionsAnswered_ = 0;
  refresh();
}

void ProfileManager::startAdding() {
  if (profiles::Profiles::of(engine()).full()) return;
  finishNaming();
  picking_ = Picking::NewChild;
  refresh();
}

void ProfileManager::startChangingPicture() {
  finishNaming();
  picking_ = Picking::ChosenChild;
  refresh();
}

void ProfileManager::pick(int avatar) {
  profiles::Profiles& children = profiles::Profiles::of(engine());
  if (picking_ == Picking::NewChild) {
    // The new child is taken to be at the last place, so the count after adding is its place. A
    // failed add keeps the earlier choice.
    if (children.add(avatar)) selected_ = children.count();
  } else if (picking_ == Picking::ChosenChild) {
    if (const profiles::Profile* child = children.at(selected_)) children.setAvatar(child->folder, avatar);
  }
  picking_ = Picking::None;
  refresh();
}

bool ProfileManager::removable() const {
  const profiles::Profiles& children = profiles::Profiles::of(engine());
  const profiles::Profile* child = children.at(selected_);
  return child && child->folder != profiles::kFirstFolder && child->folder != children.current().folder;
}

void ProfileManager::askToRemove() {
  if (!removable()) return;
  finishNaming();
  questionsAnswered_ = 0;
  if (engine::SceneObject* q = question.get()) q->setActive(true);
  if (auto* text = questionText ? questionText->getComponent<engine::Text>() : nullptr) text->setMessage(firstQuestion);
}

void ProfileManager::answerYes() {
  // Checked again on each yes, since the chosen child may have changed after the question opened;
  // one that cannot be removed closes the question.
  if (!removable()) return answerNo();
  // The first yes raises the counter to 1 and brings up the second question; the next yes makes it
  // 2 and goes on to the removal.
  if (++questionsAnswered_ < 2) {
    if (auto* text = questionText ? questionText->getComponent<engine::Text>() : nullptr) text->setMessage(secondQuestion);
    return;
  }
  profiles::Profiles& children = profiles::Profiles::of(engine());
  children.remove(children.at(selected_)->folder);
  // Keeps the choice within the list: removing place 3 of 3 moves it to 2, removing place 1 of 3
  // leaves it at 1.
  selected_ = std::min(selected_, children.count());
  answerNo();
}

void ProfileManager::answerNo() {
  questionsAnswered_ = 0;
  if (engine::SceneObject* q = question.get()) q->setActive(false);
  refresh();
}

void ProfileManager::startNaming() {
  const profiles::Profile* child = profiles::Profiles::of(engine()).at(selected_);
  // A second tap during typing must not start over, or the saved name would overwrite `typed_`.
  if (!child || naming_) return;
  picking_ = Picking::None;
  naming_ = true;
  typed_ = child->name;
  engine().input().startTyping();
  refresh();
}

void ProfileManager::finishNaming() {
  if (!naming_) return;
  profiles::Profiles& children = profiles::Profiles::of(engine());
  // Compares the cleaned text, so typing that cleans up to the present name causes no rename.
  if (const profiles::Profile* child = children.at(selected_); child && profiles::cleanName(typed_) != child->name)
    if (!children.rename(child->folder, typed_)) engine::log::warning("profiles: the name could not be kept");
  // Comes after the rename because it clears `typed_`; it ends the typing even when the rename
  // failed.
  cancelNaming();
}

void ProfileManager::cancelNaming() {
  if (!naming_) return;
  naming_ = false;
  typed_.clear();
  engine().input().stopTyping();
  refresh();
}

void ProfileManager::onDisabled() {
  // A panel closed by a scene change still gives the keys back to the game.
  if (naming_) {
    // Does without `refresh`; whatever is left in `typed_` is overwritten by the next
    // `startNaming`.
    naming_ = false;
    engine().input().stopTyping();
  }
}

void ProfileManager::onFrame() {
  if (!naming_) return;
  const engine::Input& input = engine().input();
  if (input.keyPressed(engine::Key::Escape)) return cancelNaming();
  const std::string before = typed_;
  // Erasing comes before this frame's new letters: "Ann" with one erasure and a typed "a" becomes
  // "Ana".
  for (int i = 0; i < input.erased(); ++i) profiles::eraseLastCharacter(typed_);
  // Control characters and broken bytes are refused; letters past the longest name are not taken.
  typed_ = profiles::typeable(typed_ + input.typed());
  // Looked at after the frame's letters are taken in, so those arriving together with Enter are
  // kept.
  if (input.keyPressed(engine::Key::Enter)) return finishNaming();
  if (typed_ != before) refresh();
}

void ProfileManager::refresh() {
  const profiles::Profiles& children = profiles::Profiles::of(engine());
  for (size_t i = 0; i < slots.size(); ++i) {
    engine::SceneObject* slot = slots[i].get();
    if (!slot) continue;
    const profiles::Profile* child = children.at(static_cast<int>(i) + 1);
    slot->setActive(child != nullptr);
    if (!child) continue;
    if (auto* image = slot->getComponent<engine::Image>(); image && pictureOf) image->setSprite(pictureOf(child->avatar));
    if (engine::SceneObject* ring = slot->child(0)) ring->setActive(static_cast<int>(i) + 1 == selected_);
    if (engine::SceneObject* name = slot->childCount() > 1 ? slot->child(1) : nullptr)
      if (auto* text = name->getComponent<engine::Text>()) text->setText(child->name);
  }
  const profiles::Profile* chosen = children.at(selected_);
  if (auto* text = nameText ? nameText->getComponent<engine::Text>() : nullptr) {
    // A child's name is shown as it stands through `setText`; `noName` is a msgid and so goes
    // through `setMessage`.
    if (naming_) text->setText(typed_ + "|");  // the caret
    else if (chosen && !chosen->name.empty()) text->setText(chosen->name);
    else text->setMessage(noName);
  }
  usable(nameField.get(), chosen != nullptr);
  if (engine::SceneObject* done = nameDone.get()) done->setActive(naming_);
  usable(addButton.get(), !children.full());
  usable(removeButton.get(), removable());
  usable(pictureButton.get(), children.at(selected_) != nullptr);
  if (engine::SceneObject* p = pictures.get()) p->setActive(picking_ != Picking::None);
  // The menu's picture is looked up by name on each refresh, so a new picture for the child
  // playing shows there at once.
  if (engine::SceneObject* corner = engine().find(kMenuPicture); corner && pictureOf)
    if (auto* image = corner->getComponent<engine::Image>()) image->setSprite(pictureOf(children.current().avatar));
}
