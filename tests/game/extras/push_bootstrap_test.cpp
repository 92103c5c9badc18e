// The push bootstrap with a test client: what reaches the log, from the client's own threads.
#include <gtest/gtest.h>

#include <thread>

#include "game/extras/push_bootstrap.h"
#include "engine/engine.h"
#include "platform/push.h"
#include "tests/support/fixtures.h"

namespace {

struct PushScene {
  // The client is set before the bootstrap exists, so the bootstrap finds the test client when it
  // starts, and the one frame gives it the chance to start. Member initialisers run before this
  // body, so `client` is already made although it is declared further down.
  PushScene() {
    game.service<engine::PushMessaging>().setClient(client);
    bootstrap = &game.createObject("Push").addComponent<PushBootstrap>();
    game.runFrame(testing_support::kFrame);
  }
  engine::Engine game;
  std::shared_ptr<engine::TestPushClient> client = std::make_shared<engine::TestPushClient>();
  PushBootstrap* bootstrap = nullptr;
};

TEST(PushBootstrap, AvailableDependenciesObtainTheInstanceAndTokensAndMessagesAreLogged) {
  // The capture is declared before the scene, so it is listening when the bootstrap starts and is
  // destroyed after the scene.
  testing_support::LogCapture log;
  PushScene scene;
  // The client answers from its own thread, as a real one does.
  std::thread([&] {
    scene.client->completeCheck(engine::kPushDependenciesAvailable);
    scene.client->deliverToken("secret-token-1234");
    scene.client->deliverMessage("maker-news");
  }).join();
  // `join` has returned by now, so the three calls are finished and these checks do not race with
  // the client's thread.
  EXPECT_EQ(scene.client->instances(), 1);
  EXPECT_TRUE(log.errors().empty());
  EXPECT_TRUE(log.has("Received a push-messaging registration token"));
  EXPECT_FALSE(log.hasPart("secret-token-1234")) << "the token's value never reaches the log";
  EXPECT_TRUE(log.has("Received a new message from: maker-news"));
}

TEST(PushBootstrap, AFailedCheckLogsTheStatusAndObtainsNothing) {
  testing_support::LogCapture log;
  PushScene scene;
  // Any status other than the available one counts as a failure, and the number itself has to show
  // up in the error text as ": 3".
  scene.client->completeCheck(3);
  EXPECT_EQ(scene.client->instances(), 0);
  // This has to be a fatal check, because the lines below index the first error and an empty list
  // has none.
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("push-messaging client dependencies"), std::string::npos);
  EXPECT_NE(log.errors()[0].find(": 3"), std::string::npos);
}

TEST(PushBootstrap, ASenderCannotForgeLogLinesAndNothingIsHeardOnceTheBootstrapIsGone) {
  testing_support::LogCapture log;
  PushScene scene;
  scene.client->deliverMessage("evil\nerror: forged");
  // The line break arrives as a question mark, so the sender's text stays on a single log line.
  EXPECT_TRUE(log.has("Received a new message from: evil?error: forged"));
  scene.game.destroy(scene.bootstrap->object());
  // A frame runs after the destroy call so that the removal has taken effect, and the log is
  // cleared afterwards. The final check then sees only what the two late deliveries could write.
  scene.game.runFrame(testing_support::kFrame);
  log.clear();
  scene.client->deliverMessage("late");
  scene.client->deliverToken("late");
  EXPECT_TRUE(log.lines().empty());
}

TEST(PushBootstrap, TheDesktopStandInIsAvailableAndSilent) {
  testing_support::LogCapture log;
  engine::Engine game;
  // No test client is set here, so the bootstrap works with whatever the push service provides by
  // itself.
  game.createObject("Push").addComponent<PushBootstrap>();
  game.runFor(0.5);
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
