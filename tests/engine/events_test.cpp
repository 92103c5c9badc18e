// The event queue: order, the frame's delivery points, weak listeners, events queued while
// delivering, and a runaway chain.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/events.h"
#include "engine/physics.h"
#include "tests/support/fixtures.h"

using namespace engine;
using testing_support::kFrame;

namespace {

// Runs an engine frame by frame and checks, through one string log, who hears a queued event and
// at what moment. Tests queue Ping and Pong values, let runFrame or a direct deliver call hand
// them out, and compare the log with the sequence they expect. Recorder gives tests a way to run
// their own code inside the engine's hooks, and AfterFrameAnnouncer does the queuing from the
// services' after-frame work. Listeners belong to an owner object, so the lifetime of that owner
// decides how long they hear anything.
struct Ping {
  int n = 0;
};
struct Pong {
  std::string what;
};

// Writes what happens around the queue into one shared log.
class Recorder : public ComponentOf<Recorder> {
 public:
  // recorder() must set this before a trigger contact arrives, since onTriggerEnter dereferences
  // it without a check.
  std::vector<std::string>* log = nullptr;
  // Each may stay empty: the hooks test them before calling, so a test sets just the ones it
  // needs.
  std::function<void()> onStep, onFrameHook, onEnter;
  void onPhysicsStep() override {
    if (onStep) onStep();
  }
  void onFrame() override {
    if (onFrameHook) onFrameHook();
  }
  void onTriggerEnter(Collider& other) override {
    // The gate's own name comes first, then the one that touched it: a rocket entering gate2 logs
    // "contact:gate2/rocket", the text the contact test looks for.
    log->push_back("contact:" + object().name() + "/" + other.object().name());
    if (onEnter) onEnter();
  }
};

// Queues a Ping from the services' after-frame work, where tweens advance.
class AfterFrameAnnouncer final : public Service {
 public:
  explicit AfterFrameAnnouncer(Engine& e) : Service(e) {}
  bool armed = false;
  void onAfterFrame() override {
    if (armed) engine().service<EventQueue>().enqueue(Ping{3});
    // Disarming here makes one arming queue one Ping{3}, not one in every later frame.
    armed = false;
  }
};

class EventQueueTest : public ::testing::Test {
 protected:
  Engine engine;
  // Bound to a service of the member above, so engine has to stay declared before it.
  EventQueue& events = engine.service<EventQueue>();
  std::vector<std::string> log;

  Recorder& recorder(const std::string& name) {
    auto& r = engine.createObject(name).addComponent<Recorder>();
    r.log = &log;
    return r;
  }
  // A listener owned by `owner` that logs each Ping as "ping<n>".
  void logPings(Object& owner, const std::string& who = "") {
    // who is captured by copy because the parameter may refer to a temporary string that is gone
    // long before the first Ping arrives.
    events.sink<Ping>().connect(owner, [this, who](const Ping& p) { log.push_back(who + "ping" + std::to_string(p.n)); });
  }
};

TEST_F(EventQueueTest, HandsOutEveryEventInTheOrderQueuedToListenersInTheOrderConnected) {
  Recorder& a = recorder("a");
  Recorder& b = recorder("b");
  logPings(a, "a:");
  logPings(b, "b:");
  events.sink<Pong>().connect(a, [this](const Pong& p) { log.push_back("pong " + p.what); });

  events.enqueue(Ping{1});
  // A Pong between two Pings shows that one order holds across types: a queue for each type would
  // log both Pings before it.
  events.enqueue(Pong{"x"});
  events.enqueue(Ping{2});
  EXPECT_TRUE(log.empty()) << "queuing calls no one";
  engine.runFrame(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"a:ping1", "b:ping1", "pong x", "a:ping2", "b:ping2"}));
  EXPECT_EQ(events.pending(), 0u);
}

TEST_F(EventQueueTest, AContactsEventTakesEffectAfterEveryContactOfItsStepAndBeforeTheNextStep) {
  // Two triggers entered by one rocket in the same step; the first announces.
  SceneObject& rocket = engine.createObject("rocket");
  // At 60 units a second a 0.02 s step moves the rocket 1.2 units. Both gates stand at x = 1.5, so
  // it enters the two in the same step.
  rocket.addComponent<Rigidbody>().setVelocity({60, 0});
  rocket.addComponent<CircleCollider>();
  for (const char* name : {"gate1", "gate2"}) {
    Recorder& gate = recorder(name);
    gate.object().setPosition({1.5f, 0, 0});
    gate.object().addComponent<CircleCollider>().setTrigger(true);
  }
  Recorder& first = *engine.find("gate1")->getComponent<Recorder>();
  // Just gate1 queues, from inside its contact hook. Immediate delivery could then put ping1 ahead
  // of gate2's contact, which is what the order check below rules out.
  first.onEnter = [&] { events.enqueue(Ping{1}); };
  Recorder& clock = recorder("clock");
  int stepsSeen = 0;
  clock.onStep = [&] { log.push_back("step" + std::to_string(++stepsSeen)); };
  logPings(clock);

  // Stopping at the frame that logs ping1 lets the test ask whether it is the last entry; the
  // limit of ten frames ends the loop if it never comes.
  for (int i = 0; i < 10 && std::find(log.begin(), log.end(), "ping1") == log.end(); ++i) engine.runFrame(kFrame);
  // Gives the index of the first match, or log.size() when there is none. The ASSERT_LT on ping1
  // therefore has to come before the comparisons that rely on its position.
  const auto at = [&](const std::string& s) { return std::find(log.begin(), log.end(), s) - log.begin(); };
  ASSERT_LT(at("ping1"), static_cast<long>(log.size())) << "the arrival was never delivered";
  EXPECT_LT(at("contact:gate2/rocket"), at("ping1")) << "every contact of the step comes first";
  EXPECT_EQ(at("ping1"), static_cast<long>(log.size()) - 1) << "delivered right after the step, before the next";
  engine.runFrame(kFrame);
  EXPECT_EQ(log.back(), "step" + std::to_string(stepsSeen));
  // Together with the line above, this proves that the extra frame added exactly one entry, the
  // next step, directly behind ping1.
  EXPECT_EQ(at("ping1") + 1, at("step" + std::to_string(stepsSeen)));
}

TEST_F(EventQueueTest, EventsQueuedInTheUpdateOrByTweensAreDeliveredWithinTheSameFrame) {
  Recorder& r = recorder("r");
  logPings(r);
  // The two start values differ, so the first comparison fails if neither the hook nor the
  // listener ever ran.
  int frameQueued = -1;
  int frameDelivered = -2;
  events.sink<Ping>().connect(r, [&](const Ping&) { frameDelivered = engine.time().frameCount(); });

  bool stepArmed = true;
  r.onStep = [&] {
    // std::exchange returns the old flag and clears it, so the first step queues and later ones
    // return. The loop below waits on the same flag, as a frame need not contain a step.
    if (!std::exchange(stepArmed, false)) return;
    events.enqueue(Ping{0});
    frameQueued = engine.time().frameCount();
  };
  while (stepArmed) engine.runFrame(kFrame);
  EXPECT_EQ(frameDelivered, frameQueued) << "queued in a physics-step hook";

  bool frameArmed = true;
  r.onFrameHook = [&] {
    if (!std::exchange(frameArmed, false)) return;
    events.enqueue(Ping{1});
    frameQueued = engine.time().frameCount();
    // Nothing is handed out in the middle of the update: a routine started now sees it waiting.
    r.startRoutine([](EventQueue& q, std::vector<std::string>& out) -> Routine {
      // The queue and the log are parameters because a coroutine keeps those in its own frame;
      // captures would live in the temporary lambda, which is gone once the statement ends.
      out.push_back("routine saw " + std::to_string(q.pending()) + " waiting");
      co_return;
    }(events, log));
  };
  engine.runFrame(kFrame);
  EXPECT_EQ(frameDelivered, frameQueued) << "queued in a frame hook";

  engine.service<AfterFrameAnnouncer>().armed = true;
  engine.runFrame(kFrame);
  // The announcer does not set frameQueued, so the delivery is compared with the frame that has
  // just run.
  EXPECT_EQ(frameDelivered, engine.time().frameCount()) << "queued by the services' after-frame work";
  EXPECT_EQ(log, (std::vector<std::string>{"ping0", "routine saw 1 waiting", "ping1", "ping3"}));
}

TEST_F(EventQueueTest, ADestroyedListenerIsNeverCalled) {
  Recorder& stays = recorder("stays");
  Recorder& goes = recorder("goes");
  logPings(stays, "stays:");
  logPings(goes, "goes:");
  // A bare Object can own a listener too. Its reset takes effect at once, while the scene object
  // lives on until the frame ends.
  auto plain = std::make_unique<Object>();
  logPings(*plain, "plain:");
  EXPECT_EQ(events.sink<Ping>().size(), 3u);

  engine.destroy(goes.object());
  plain.reset();
  engine.runFrame(kFrame);  // the object goes at the end of the frame
  events.enqueue(Ping{1});
  engine.runFrame(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"stays:ping1"}));
  // The count fell from 3 to 1, so listeners with a dead owner are no longer counted in the sink.
  EXPECT_EQ(events.sink<Ping>().size(), 1u);

  events.sink<Ping>().disconnect(stays);
  events.enqueue(Ping{2});
  engine.runFrame(kFrame);
  EXPECT_EQ(log.size(), 1u) << "a disconnected listener hears nothing more";
}

TEST_F(EventQueueTest, AnEventQueuedWhileDeliveringComesInTheSamePassAfterThoseAlreadyQueued) {
  Recorder& r = recorder("r");
  logPings(r);
  events.sink<Ping>().connect(r, [this](const Ping& p) {
    // Answering just n == 1 ends the chain, as Ping{3} itself gets no answer.
    if (p.n == 1) events.enqueue(Ping{3});
  });
  // Connected while delivering: it hears the next event, not the one being handed out.
  events.sink<Pong>().connect(r, [this, &r](const Pong&) {
    log.push_back("pong");
    logPings(r, "late:");
  });
  events.enqueue(Ping{1});
  events.enqueue(Pong{});
  events.enqueue(Ping{2});
  // Called directly, without a frame, so everything logged comes from this single pass. The queue
  // starts as ping1, pong, ping2; ping1 adds ping3 at the end, and pong adds the late listener, so
  // ping2 and ping3 are each logged twice.
  events.deliver(EventPoint::AfterUpdate);
  EXPECT_EQ(log, (std::vector<std::string>{"ping1", "pong", "ping2", "late:ping2", "ping3", "late:ping3"}));
  EXPECT_EQ(events.pending(), 0u);
}

TEST_F(EventQueueTest, TwoListenersAnsweringEachOtherForeverCannotHangTheFrame) {
  // Has to exist before the frame runs to catch the message that the queue logs when it cuts a
  // pass short.
  testing_support::LogCapture logs;
  Recorder& r = recorder("r");
  int heard = 0;
  events.sink<Ping>().connect(r, [&](const Ping&) { ++heard, events.enqueue(Pong{}); });
  events.sink<Pong>().connect(r, [&](const Pong&) { ++heard, events.enqueue(Ping{}); });
  events.enqueue(Ping{});
  engine.runFrame(kFrame);
  EXPECT_GT(heard, 0);
  // Each delivery raises heard by one, so this bounds a frame to three full passes.
  EXPECT_LE(heard, 3 * static_cast<int>(EventQueue::kMaxEventsPerPass));
  // Every event handed out queues exactly one answer, so one is left over wherever the pass stops.
  EXPECT_EQ(events.pending(), 1u) << "the chain goes on, a pass at a time";
  EXPECT_TRUE(logs.hasPart("the rest waits for the next point"));
}

// Announces a Ping as it goes and another as it comes.
class Announcer : public ComponentOf<Announcer> {
 public:
  // Zero keeps the matching hook silent, which lets one class play both the leaving and the
  // arriving object.
  int comes = 0;
  int goes = 0;
  void onCreated() override {
    if (comes) engine().service<EventQueue>().enqueue(Ping{comes});
  }
  void onDestroyed() override {
    if (goes) engine().service<EventQueue>().enqueue(Ping{goes});
  }
};

TEST_F(EventQueueTest, WhatAGoingSceneAnnouncesIsDroppedAndTheNewSceneStartsWithItsOwn) {
  engine.registerScene("one", [](Engine& e) { e.createObject("x").addComponent<Announcer>().goes = 1; });
  // comes is set after addComponent returns, yet onCreated reads it. This works because hooks wait
  // until the scene function has finished building.
  engine.registerScene("two", [](Engine& e) { e.createObject("y").addComponent<Announcer>().comes = 2; });
  ASSERT_TRUE(engine.startWithScene("one"));
  Recorder& keeper = recorder("keeper");
  // The listener must outlive scene one; otherwise a missing ping1 could just mean that nobody was
  // left to hear it.
  engine.dontDestroyOnLoad(keeper.object());
  logPings(keeper);
  engine.loadScene("two");
  engine.runFrame(kFrame);
  engine.runFrame(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"ping2"}));
}

}  // namespace
