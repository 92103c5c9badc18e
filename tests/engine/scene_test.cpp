// Scene changes: teardown before build, persistent objects, asynchronous loads, lookups.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/support/fixtures.h"

using namespace engine;
using testing_support::kFrame;

namespace {

// One list for all owners, so the order of events across scenes shows. Engines still add to it
// while being destroyed, so SetUp clears it for each test.
std::vector<std::string> gSceneEvents;

// Writes a counter file when destroyed and reads it when created, like the game's save owners.
class FileOwner : public ComponentOf<FileOwner> {
 public:
  void onCreated() override {
    std::ifstream in(path());
    // With no file yet the extraction fails and leaves v at 0, so a first run reads 0.
    int v = 0;
    in >> v;
    readValue = v;
    gSceneEvents.push_back(object().scene().name() + ":read " + std::to_string(v));
  }
  void onDestroyed() override {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // another owner can read it.
    std::ofstream(path()) << readValue + 1;
    gSceneEvents.push_back(object().scene().name() + ":wrote " + std::to_string(readValue + 1));
  }
  int readValue = 0;

 private:
  std::string path() const { return engine().persistentDataPath() + "/counter.txt"; }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gSceneEvents.clear();
    // Registration order gives the index: "Menu" is 0 and "Play" is 1, which loadScene(0) relies
    // on.
    for (const char* name : {"Menu", "Play"})
      engine.registerScene(name, [](Engine& e) { e.createObject("owner").addComponent<FileOwner>(); });
  }
  // Declared before engine, so destroyed after it: the engine's end still runs onDestroyed, which
  // writes into this folder.
  testing_support::TempDir dir;
  Engine engine{EngineConfig{.dataDirectory = dir.path(), .seed = 1, .screen = {}}};
};

TEST_F(SceneTest, OldSceneWritesItsFilesBeforeTheNewSceneReadsThem) {
  ASSERT_TRUE(engine.startWithScene("Menu"));
  engine.runFrame(kFrame);
  ASSERT_TRUE(engine.loadScene("Play"));
  EXPECT_EQ(engine.activeSceneName(), "Menu") << "an immediate load waits for the end of the frame";
  engine.runFrame(kFrame);
  EXPECT_EQ(engine.activeSceneName(), "Play");
  engine.loadScene(0);
  engine.runFrame(kFrame);
  // Each read gives the number the scene before it just wrote. Had "Play" been built before "Menu"
  // was torn down, it would read 0.
  EXPECT_EQ(gSceneEvents, (std::vector<std::string>{"Menu:read 0", "Menu:wrote 1", "Play:read 1", "Play:wrote 2",
                                               "Menu:read 2"}));
}

TEST_F(SceneTest, UnknownSceneIsRefusedWithALogLine) {
  testing_support::LogCapture log;
  engine.startWithScene("Menu");
  EXPECT_FALSE(engine.loadScene("Nowhere"));
  EXPECT_FALSE(engine.loadScene(7));
  EXPECT_EQ(engine.loadSceneAsync("Nowhere"), nullptr);
  engine.runFrame(kFrame);
  EXPECT_EQ(engine.activeSceneName(), "Menu");
  // One line for each refusal; index 7 is past the two registered scenes.
  EXPECT_EQ(log.errors().size(), 3u);
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  engine.startWithScene("Menu");
  auto op = engine.loadSceneAsync("Play");
  ASSERT_TRUE(op);
  op->allowSceneActivation = false;
  for (int i = 0; i < 30; ++i) engine.runFrame(kFrame);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(engine.activeSceneName(), "Menu");
  op->allowSceneActivation = true;
  // One frame is enough once the flag is set: completion and the change of scene come together.
  engine.runFrame(kFrame);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(engine.activeSceneName(), "Play");
}

TEST_F(SceneTest, PersistentObjectsSurviveAndReturnThereWhenDetached) {
  engine.startWithScene("Menu");
  auto& audio = engine.createObject("SoundAndMusic");
  // Not marked as persistent itself; it is kept because its parent is.
  engine.createObject("Sound", &audio);
  engine.dontDestroyOnLoad(audio);
  auto& ship = engine.createObject("ship");
  ship.setTag("Spaceship");
  engine.dontDestroyOnLoad(ship);
  engine.loadScene("Play");
  engine.runFrame(kFrame);
  ASSERT_NE(engine.find("SoundAndMusic"), nullptr);
  ASSERT_NE(engine.find("Sound"), nullptr);

  // Carried under a scene object, then let go as the scene ends: it must survive.
  struct Carrier : ComponentOf<Carrier> {
    Ref<SceneObject> carried;
    void onDestroyed() override {
      // Runs while rocket is being torn down. Without the detach ship would go down with its
      // parent; with no parent it belongs to the kept objects again.
      if (auto* c = carried.get()) c->setParent(nullptr);
    }
  };
  auto& rocket = engine.createObject("rocket");
  auto* found = engine.findWithTag("Spaceship");
  ASSERT_EQ(found, &ship);
  ship.setParent(&rocket);
  rocket.addComponent<Carrier>().carried = Ref<SceneObject>(ship);
  engine.loadScene("Menu");
  engine.runFrame(kFrame);
  EXPECT_EQ(engine.findAllWithTag("Spaceship").size(), 1u);
  EXPECT_EQ(engine.find("rocket"), nullptr);
  EXPECT_EQ(ship.parent(), nullptr);
}

TEST_F(SceneTest, FindSeesOnlyActiveObjects) {
  engine.startWithScene("Menu");
  auto& hidden = engine.createObject("Loading");
  hidden.setTag("Panel");
  hidden.setActive(false);
  EXPECT_EQ(engine.find("Loading"), nullptr);
  EXPECT_EQ(engine.findWithTag("Panel"), nullptr);
  hidden.setActive(true);
  EXPECT_EQ(engine.find("Loading"), &hidden);
}

TEST_F(SceneTest, QuittingDestroysEveryComponentSoFilesAreWritten) {
  {
    // The fixture's engine uses the same folder but starts no scene here, so this one alone writes
    // the counter. The block ends its life before the file is read.
    Engine quitting{EngineConfig{.dataDirectory = dir.path(), .seed = 1, .screen = {}}};
    quitting.registerScene("Play", [](Engine& e) { e.createObject("owner").addComponent<FileOwner>(); });
    quitting.startWithScene("Play");
    quitting.runFrame(kFrame);
  }
  std::ifstream in(dir.path() / "counter.txt");
  int v = 0;
  in >> v;
  EXPECT_EQ(v, 1);
}

}  // namespace
