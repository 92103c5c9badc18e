/*
 * Plays the game at random and logs object counts and memory use as it runs. Monkey compares the
 * frame's time with a separate due time for clicks, profile changes and steering, acts, then draws
 * the next due time. These draws share one generator, so adding, dropping or reordering one
 * changes the rest of a seeded run. Stats runs after the frame and writes a line when its
 * timetable or a scene load calls for it.
 */
#include "app/spacegame/monkey.h"

#include <unistd.h>

#include <vector>

#include "engine/scene_object.h"
#include "content/profiles_scene.h"
#include "engine/ui.h"
#include "game/core/scene_names.h"
#include "save/profiles.h"

namespace spacegame {

void Monkey::beforeFrame(double time) {
  auto uniform = [this](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); };
  if (time >= nextTap_) {
    tapSomeButton();
    nextTap_ = time + uniform(1, 20);
  }
  if (changeProfiles_ && time >= nextProfileChange_) {
    changeSomeProfile();
    nextProfileChange_ = time + uniform(5, 60);
  }
  if (time >= nextSteer_) {
    // The old key goes up before the next is drawn, so the monkey holds at most one. A pick of 0.5
    // gives Right, 0.75 gives Space, and 0.78 or more holds nothing.
    if (held_) game_.input().keyUp(*held_);
    held_.reset();
    const double pick = uniform(0, 1);
    if (pick < 0.35) held_ = engine::Key::Left;
    else if (pick < 0.7) held_ = engine::Key::Right;
    else if (pick < 0.78) held_ = engine::Key::Space;
    if (held_) game_.input().keyDown(*held_);
    nextSteer_ = time + uniform(0.1, 3);
  }
}

void Monkey::tapSomeButton() {
  std::vector<engine::SceneObject*> buttons;
  game_.forEachObject([&](engine::SceneObject& o) {
    const auto* button = o.getComponent<engine::Button>();
    if (button && button->interactable() && o.activeInHierarchy()) buttons.push_back(&o);
  });
  if (buttons.empty()) return;
  engine::SceneObject* chosen = buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(random_)];
  game_.service<engine::UiEvents>().clickObject(*chosen);
}

void Monkey::changeSomeProfile() {
  // As the grown-ups' card does it: in the menu or the picker, never a child who is playing.
  const std::string scene = game_.activeSceneName();
  if (scene != scenes::kMenu && scene != scenes::kProfiles) return;
  profiles::Profiles& children = profiles::Profiles::of(game_);
  std::vector<int> removable;
  for (const profiles::Profile& p : children.all())
    if (p.folder != profiles::kFirstFolder && p.folder != children.current().folder) removable.push_back(p.folder);
  // With nobody removable it must add, which also keeps size() - 1 below from wrapping round. A
  // full list removes without a draw; otherwise 0 adds and 1 removes.
  const bool add = removable.empty() || (!children.full() && std::uniform_int_distribution<int>(0, 1)(random_) == 0);
  if (add)
    children.add(profiles::nextFreeAvatar(children.all(), content::kAvatarCount));
  else
    children.remove(removable[std::uniform_int_distribution<size_t>(0, removable.size() - 1)(random_)]);
}

Stats::Stats(engine::Engine& game, const std::filesystem::path& file) : game_(game), out_(file, std::ios::app) {
  subscription_ = game_.onSceneLoaded([this](const std::string&) { entered_ = true; });
}

Stats::~Stats() { game_.offSceneLoaded(subscription_); }

void Stats::afterFrame(double time) {
  const bool entry = entered_;
  if (time < next_ && !entry) return;
  // A scene entry does not shift the timetable: after a line at 0.02 s the next is due at 10.02,
  // even if a scene loads at 4.
  if (time >= next_) next_ = time + 10;
  entered_ = false;
  engine::Engine& game = game_;
  size_t objects = 0, kept = 0;  // kept: objects that outlive scene loads
  game.forEachObject([&](engine::SceneObject& o) {
    if (!o.destroyPending()) ++(&o.scene() == &game.persistentScene() ? kept : objects);
  });
  long pages = 0, resident = 0;
  if (std::ifstream statm("/proc/self/statm"); statm) statm >> pages >> resident;
  // statm counts pages: 5000 resident pages of 4096 bytes give 20000 KB. If it cannot be opened,
  // the column reads 0.
  const long kb = resident * (::sysconf(_SC_PAGESIZE) / 1024);
  out_ << static_cast<long>(time) << '\t' << game.activeSceneName() << '\t' << objects << '\t' << kb << '\t' << kept << '\t'
       << (entry ? 1 : 0) << std::endl;
}

}  // namespace spacegame
