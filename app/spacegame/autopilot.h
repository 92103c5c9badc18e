#pragma once
// A pilot that plays the whole game as a child does: it looks at what is on screen and taps
// visible buttons at their place, holds the steering buttons towards the pointer's target,
// buys parts in the workshop and launches, and plays again after a game over.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/random.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace spacegame {

class Autopilot {
 public:
  /// A pilot of `skill` 0 (slow, shaky) to 1 (quick, steady) on `game`, with its own random source.
  Autopilot(engine::Engine& game, double skill, uint64_t seed);
  ~Autopilot();
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  /// Looks at the screen and queues this frame's touches; `t` is the game time in seconds.
  void beforeFrame(double t);
  /// True once every mission of the campaign is completed.
  bool campaignDone() const { return done_; }
  /// What the run did, as JSON: each mission's flights, time, coins, range left, parts and level.
  std::string report() const;

 private:
  struct Mission {
    int flights = 0;
    double gameTime = 0;
    int coinsEarned = 0;
    int coinsSpent = 0;
    double rangeLeftAtArrival = -1;
    std::vector<std::string> partsBought;
    int level = 0;
  };

  // One part on sale in the workshop, as the pilot weighs it.
  struct Offer {
    std::string chooser;  // the kind button that shows its panel
    std::string button;   // its item button
    std::string name;     // the part's name
    int id = 0;
    int price = 0;
    int power = 0;
    int kind = 0;  // 0 hull, 1 colour, 2 side rockets, 3 tank
  };

  void workshop();
  void flight();
  bool tap(std::string_view name);
  void hold(const char* button);
  bool readyFor(std::string_view what);
  void noteProgress();
  Mission& current();

  engine::Engine& game_;
  double skill_;
  engine::Random random_;
  double t_ = 0;
  int nextFinger_ = 10;
  std::vector<std::pair<int, engine::Vec2>> liftNextFrame_;  // taps whose finger comes up next frame
  const char* held_ = nullptr;                               // the steering button held, if any
  engine::Vec2 heldAt_;
  int heldFinger_ = 1;
  std::string waitingFor_;  // the button the pilot means to tap once its reaction time is over
  double seenAt_ = 0;
  double nextSteer_ = 0;
  float steerNoise_ = 0;
  std::string scene_;
  double sceneSince_ = 0;
  double settleUntil_ = 0;  // the workshop's panels move after a tap: the pilot waits for them
  std::optional<Offer> plan_;  // the part the pilot set out to buy
  int openKind_ = 0;  // the workshop panel on show: 0 hulls, 1 colours, 2 side rockets, 3 tanks

  // The campaign as the pilot has seen it.
  std::vector<Mission> missions_;
  int missionIndex_ = -1;
  int missionCount_ = 0;
  int completed_ = 0;
  int gameOvers_ = 0;
  int lastCoins_ = -1;
  bool inFlight_ = false;
  bool arrived_ = false;
  bool gameOver_ = false;   // the game-over panel was up last frame
  float lastRange_ = 1;     // the radio gauge as last seen in flight
  bool done_ = false;
  int flightMission_ = 0;  // the mission the current flight set out for
  std::vector<engine::Ref<engine::SceneObject>> coins_;  // every coin of the flight under way
  int flightLoads_ = 0;    // flight scenes loaded so far: a restart after a game over is a flight too
  int flightsSeen_ = 0;
  int listener_ = 0;
};

}  // namespace spacegame
