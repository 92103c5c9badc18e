// Lookups by name and by component go through the engine's indices: they return exactly what a
// walk of the scene in order returns, whatever was renamed, moved, hidden or destroyed.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/support/fixtures.h"

using namespace engine;

namespace {

// What find() answered before the index: the first active, not destroyed object in scene order.
SceneObject* walkFind(const Engine& engine, std::string_view name) {
  // The callback cannot end the walk, so the test on found is what keeps the first match; later
  // ones are passed over.
  SceneObject* found = nullptr;
  engine.forEachObject([&](SceneObject& o) {
    if (!found && o.activeInHierarchy() && !o.destroyPending() && o.name() == name) found = &o;
  });
  return found;
}

class NameIndexTest : public testing::Test {
 protected:
  Engine engine;
};

TEST_F(NameIndexTest, DuplicateNamesAndInactiveParentsGiveTheFirstActiveInSceneOrder) {
  auto& a = engine.createObject("A");
  auto& hidden = engine.createObject("Hidden", &a);
  auto& first = engine.createObject("Sound", &hidden);  // first in order, but its parent is off
  auto& second = engine.createObject("Sound", &a);
  auto& b = engine.createObject("B");
  auto& third = engine.createObject("Sound", &b);
  hidden.setActive(false);
  EXPECT_EQ(engine.find("Sound"), &second);

  hidden.setActive(true);
  EXPECT_EQ(engine.find("Sound"), &first);
  first.setName("Music");  // a rename takes it out of "Sound" at once
  EXPECT_EQ(engine.find("Sound"), &second);
  EXPECT_EQ(engine.find("Music"), &first);
  third.setSiblingIndex(0);  // moved ahead of everything
  // third is B's only child, so its own move changes nothing; putting B before A is what brings
  // third ahead of the two under A.
  b.setSiblingIndex(0);
  EXPECT_EQ(engine.find("Sound"), &third);
  // destroy() leaves b in place until a frame runs, so the same answer is asked for twice: while b
  // is still waiting, with third under it, and after it has gone.
  engine.destroy(b);
  EXPECT_EQ(engine.find("Sound"), &second) << "an object being destroyed is not found";
  engine.runFrame(1.0 / 60);
  EXPECT_EQ(engine.find("Sound"), &second);
  EXPECT_EQ(engine.find("Nobody"), nullptr);
}

TEST_F(NameIndexTest, ObjectsKeptAcrossLoadsComeAfterTheSceneAndLeaveWithIt) {
  engine.registerScene("One", [](Engine& e) { e.createObject("Sound"); });
  engine.registerScene("Two", [](Engine&) {});
  auto& kept = engine.createObject("Sound");
  // kept is made before the scene, so an order by age would give it first; objects kept across
  // loads must sort after the scene's own.
  engine.dontDestroyOnLoad(kept);
  ASSERT_TRUE(engine.startWithScene("One"));
  SceneObject* inScene = engine.find("Sound");
  ASSERT_NE(inScene, nullptr);
  EXPECT_NE(inScene, &kept) << "the loaded scene comes first";
  EXPECT_EQ(inScene, walkFind(engine, "Sound"));
  engine.loadScene("Two");
  engine.runFrame(1.0 / 60);
  EXPECT_EQ(engine.find("Sound"), &kept);
}

class Marked : public ComponentOf<Marked> {};
class MarkedToo : public ComponentOf<MarkedToo> {};
class MarkedMore : public Marked {};

// One random change: objects made, renamed, hidden, moved, reparented, destroyed; markers added
// and removed.
void changeAtRandom(Engine& engine, std::mt19937& rng, std::vector<SceneObject*>& objects,
                    const std::vector<std::string>& names) {
  // Must not run on an empty list, where size() - 1 wraps to the largest size_t. An empty list
  // forces op to 0 below, and case 0 tests empty() before it calls this.
  auto pick = [&] { return objects[std::uniform_int_distribution<size_t>(0, objects.size() - 1)(rng)]; };
  auto pickName = [&] { return names[std::uniform_int_distribution<size_t>(0, names.size() - 1)(rng)]; };
  // Two of the nine values create an object, while case 6 destroys in only a quarter of its turns:
  // 2/9 against 1/36 a step, so creations come about eight times as often.
  const int op = objects.empty() ? 0 : std::uniform_int_distribution<int>(0, 8)(rng);
  switch (op) {
    case 0:
    case 1: {
      SceneObject* parent = objects.empty() || rng() % 3 == 0 ? nullptr : pick();
      if (parent && parent->destroyPending()) parent = nullptr;
      objects.push_back(&engine.createObject(pickName(), parent));
      break;
    }
    case 2: pick()->setName(pickName()); break;
    case 3: pick()->setActive(rng() % 2 == 0); break;
    case 4: {
      SceneObject* o = pick();
      o->setSiblingIndex(static_cast<int>(rng() % 4));
      break;
    }
    case 5: {
      SceneObject* o = pick();
      // The new parent may be o itself or one of its own descendants; setParent is handed those
      // cases as well, and the walks rely on the tree staying free of loops.
      SceneObject* to = rng() % 4 == 0 ? nullptr : pick();
      if (!o->destroyPending() && (!to || !to->destroyPending())) o->setParent(to);
      break;
    }
    case 6:
      if (rng() % 4 == 0) {
        engine.destroy(*pick());
        // Half of the destructions wait for a later frame, so lookups are also compared while
        // objects are pending. When a frame does run, the list must be swept at once, since later
        // picks would use freed objects.
        if (rng() % 2 == 0) {
          engine.runFrame(1.0 / 60);
          // Destroying an object takes its children along, so each pointer is checked. It is only
          // compared with the addresses of objects still in the scene, not followed, as it may
          // already dangle.
          std::erase_if(objects, [&](SceneObject* o) {
            bool alive = false;
            engine.forEachObject([&](SceneObject& x) { alive = alive || &x == o; });
            return !alive;
          });
        }
      }
      break;
    case 7: {
      SceneObject* o = pick();
      if (o->destroyPending()) break;
      if (const unsigned kind = rng() % 3; kind == 0) o->addComponent<Marked>();
      else if (kind == 1) o->addComponent<MarkedToo>();
      else o->addComponent<MarkedMore>();
      break;
    }
    case 8:
      if (const auto& cs = pick()->components(); !cs.empty()) engine.destroy(*cs[rng() % cs.size()]);
      break;
  }
}

TEST_F(NameIndexTest, AnswersLikeTheWalkThroughRandomChanges) {
  std::mt19937 rng(7);
  // "Sound" also begins "SoundAndMusic", so a match on part of a name would show. So few names for
  // many objects keep duplicates common.
  const std::vector<std::string> names = {"Sound", "SoundAndMusic", "Coin", "Other"};
  std::vector<SceneObject*> objects;
  for (int step = 0; step < 600; ++step) {
    changeAtRandom(engine, rng, objects, names);
    // Asked twice: the second answer is the one kept from the first while nothing changed.
    for (int twice = 0; twice < 2; ++twice)
      for (const std::string& name : names) ASSERT_EQ(engine.find(name), walkFind(engine, name)) << name << " at " << step;
    const std::vector<Marked*> marked = engine.findComponents<Marked>();
    ASSERT_EQ(engine.findComponent<Marked>(), marked.empty() ? nullptr : marked.front()) << "at " << step;
  }
}

TEST_F(NameIndexTest, ObjectsWithAComponentComeOnceEachAndSortIntoTheWalksOrder) {
  std::mt19937 rng(11);
  std::vector<SceneObject*> objects;
  for (int step = 0; step < 600; ++step) {
    changeAtRandom(engine, rng, objects, {"A", "B"});
    std::vector<SceneObject*> walked;
    engine.forEachObject([&](SceneObject& o) {
      if (o.activeInHierarchy() && (o.getComponent<Marked>() || o.getComponent<MarkedToo>())) walked.push_back(&o);
    });
    std::vector<SceneObject*> found = engine.objectsWith<Marked, MarkedToo>();
    // The sort comes first because == on vectors compares order as well as content; an object
    // listed twice would still fail on length.
    engine.sortInHierarchyOrder(found);
    ASSERT_EQ(found, walked) << "at " << step;
  }
}

}  // namespace
