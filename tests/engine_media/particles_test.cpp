// Particle effects: emission, stopping, start colour, simulation space and restarting when switched on again.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/media.h"
#include "tests/support/fixtures.h"

using namespace engine;
using testing_support::kFrame;

namespace {

// Gives each test a fresh engine with one effect on the object "exhaust". Nothing moves until a
// test runs frames, so settings changed at the start of a test apply before the first emission.
// Tests that need exact particles call stopAndClear first and then emit by hand.
class ParticlesTest : public ::testing::Test {
 protected:
  ParticlesTest() : emitter(engine.createObject("exhaust")), effect(emitter.addComponent<ParticleEffect>()) {
    // Ten a second, each living one second, settles at about ten live particles.
    effect.emissionRate = 10;
    effect.startLifetime = 1;
  }
  // Members are initialised in this order: the emitter is created by the engine and the effect is
  // added to the emitter, so the order must stay.
  Engine engine;
  SceneObject& emitter;
  ParticleEffect& effect;
};

TEST_F(ParticlesTest, PlaysOnAwakeEmitsAtItsRateAndStoppedParticlesLiveOut) {
  EXPECT_TRUE(effect.isPlaying());
  engine.runFor(0.5);
  // 0.5 s at 10 a second gives 5; the margin of 1 allows for where the frame boundaries fall.
  EXPECT_NEAR(static_cast<int>(effect.particles().size()), 5, 1);
  engine.runFor(2.0);  // older particles die as new ones come
  EXPECT_NEAR(static_cast<int>(effect.particles().size()), 10, 1);

  effect.stop();
  EXPECT_FALSE(effect.isPlaying());
  EXPECT_TRUE(effect.isAlive());
  // Just over the lifetime of 1 s, so even a particle emitted right before the stop has died.
  engine.runFor(1.1);
  EXPECT_TRUE(effect.particles().empty());
  EXPECT_FALSE(effect.isAlive());

  effect.play();
  effect.stopAndClear();
  engine.runFor(0.5);
  EXPECT_TRUE(effect.particles().empty());
}

// The particle leaves (3, 4) at speed 2 along world +x, so after 0.5 s it is at x = 3 + 2 * 0.5 =
// 4. Half of its 1 s life is over, which puts its alpha at 0.5.
TEST_F(ParticlesTest, ParticlesFlyFromTheEmitterAndFadeOut) {
  effect.stopAndClear();
  emitter.setPosition({3, 4, 0});
  emitter.setLocalEulerAngles({0, 0, 90});  // "behind" (local -y) is world +x
  effect.setSimulationSpace(SimulationSpace::World);
  effect.spreadDegrees = 0;
  effect.startSpeed = 2;
  effect.emit(1);
  engine.runFor(0.5);
  const Particle& p = effect.particles().front();
  EXPECT_NEAR(p.position.x, 4, 0.05);
  EXPECT_NEAR(p.position.y, 4, 0.05);
  EXPECT_NEAR(p.color.a, 0.5, 0.05);
}

TEST_F(ParticlesTest, FadeFollowsAgeWithTheLatestEndAlphaAndTheDeadGoFromAnyPlace) {
  effect.stopAndClear();
  effect.startLifetime = 2;
  effect.emit(1);  // the oldest, and the longest lived
  effect.startLifetime = 0.5f;
  effect.emit(1);
  engine.runFrame(0.25);
  // Changed while the particle is already fading: alpha is worked out afresh from age, not
  // accumulated, so the new end value counts for the whole life.
  effect.endAlpha = 0.5f;
  engine.runFrame(0.25);
  engine.runFrame(0.25);
  ASSERT_EQ(effect.particles().size(), 1u) << "the younger one died first";
  const Particle& old = effect.particles().front();
  EXPECT_FLOAT_EQ(old.age, 0.75f);
  // At age 0.75 of 2 the fade is 0.375 done: 1 - 0.5 * 0.375 = 0.8125.
  EXPECT_FLOAT_EQ(old.color.a, lerp(1.0f, 0.5f, 0.75f / 2));
  effect.emit(1);
  EXPECT_EQ(effect.particles().back().color.a, 1.0f) << "not aged yet";
}

TEST_F(ParticlesTest, StartColourAppliesToNewParticlesOnly) {
  effect.stopAndClear();
  effect.emit(1);
  const Rgba orange = *Rgba::fromHex("#FF611AFF");
  effect.setStartColor(orange);
  effect.emit(1);
  // One frame ages both particles, which shows that the colour update keeps each one's own start
  // colour.
  engine.runFrame(kFrame);
  ASSERT_EQ(effect.particles().size(), 2u);
  const Rgba first = effect.particles()[0].color, second = effect.particles()[1].color;
  // Alpha has begun to fade, so it is replaced by 1 and only red, green and blue are compared.
  EXPECT_EQ((Rgba{first.r, first.g, first.b, 1}), (Rgba{1, 1, 1, 1}));
  EXPECT_EQ((Rgba{second.r, second.g, second.b, 1}), orange);
  EXPECT_EQ(effect.startColor(), orange);
}

TEST_F(ParticlesTest, WorldSpaceTrailStaysBehindLocalSpaceMovesWithTheEmitter) {
  effect.stopAndClear();
  // Without a speed of their own, particles can change world position only through the emitter.
  effect.startSpeed = 0;
  auto& other = engine.createObject("flame").addComponent<ParticleEffect>();
  other.startSpeed = 0;
  other.stopAndClear();
  other.setSimulationSpace(SimulationSpace::World);
  effect.emit(1);
  other.emit(1);

  emitter.setPosition({10, 0, 0});
  other.object().setPosition({10, 0, 0});
  engine.runFrame(kFrame);
  EXPECT_EQ(effect.worldPosition(effect.particles().front()), (Vec3{10, 0, 0}));
  EXPECT_EQ(other.worldPosition(other.particles().front()), (Vec3{0, 0, 0}));

  // Switching space keeps live particles where they are on screen.
  effect.setSimulationSpace(SimulationSpace::World);
  emitter.setPosition({-5, 0, 0});
  EXPECT_EQ(effect.worldPosition(effect.particles().front()), (Vec3{10, 0, 0}));
  // The particle is at world x = 10 and the emitter at -5, so its local x becomes 15. With the
  // emitter back at 0 it then shows at world x = 15.
  effect.setSimulationSpace(SimulationSpace::Local);
  emitter.setPosition({0, 0, 0});
  EXPECT_EQ(effect.worldPosition(effect.particles().front()), (Vec3{15, 0, 0}));
}

TEST_F(ParticlesTest, SwitchingOffClearsAndSwitchingOnRestartsOnlyWhenItPlaysOnAwake) {
  for (bool playOnAwake : {true, false}) {
    SCOPED_TRACE(playOnAwake);
    effect.playOnAwake = playOnAwake;
    effect.play();
    engine.runFor(0.5);
    // Takes effect at once: the checks that follow run no frame in between.
    emitter.setActive(false);
    EXPECT_FALSE(effect.isPlaying());
    EXPECT_TRUE(effect.particles().empty());
    effect.play();  // an effect on a switched-off object cannot play
    EXPECT_FALSE(effect.isPlaying());
    emitter.setActive(true);
    EXPECT_EQ(effect.isPlaying(), playOnAwake);
  }
}

TEST_F(ParticlesTest, OneShotEffectBurstsThenStopsAfterItsDuration) {
  effect.stopAndClear();
  effect.looping = false;
  effect.duration = 0.5f;
  effect.burstCount = 4;
  // With no steady emission, only bursts change the particle count.
  effect.emissionRate = 0;
  effect.play();
  // The burst comes from play() itself, before any frame has run.
  EXPECT_EQ(effect.particles().size(), 4u);
  engine.runFor(0.4);
  EXPECT_TRUE(effect.isPlaying());
  effect.play();  // still playing: no second burst
  EXPECT_EQ(effect.particles().size(), 4u);
  engine.runFor(0.2);
  EXPECT_FALSE(effect.isPlaying());
  effect.play();  // over: plays again
  // Only 0.6 s have passed and particles live 1 s, so the first four are still there beside the
  // new four.
  EXPECT_EQ(effect.particles().size(), 8u);
}

TEST_F(ParticlesTest, SameSeedGivesTheSameParticles) {
  auto& twin = engine.createObject("twin").addComponent<ParticleEffect>();
  twin.emissionRate = 10;
  // Both effects exist before the first frame, so they emit over the same frames and can be
  // compared index by index.
  engine.runFor(0.5);
  ASSERT_EQ(twin.particles().size(), effect.particles().size());
  for (size_t i = 0; i < twin.particles().size(); ++i)
    EXPECT_EQ(twin.particles()[i].velocity, effect.particles()[i].velocity);
  EXPECT_FALSE(twin.particles().empty());
  EXPECT_NE(twin.particles().front().velocity, twin.particles().back().velocity);  // the spread varies
}

}  // namespace
