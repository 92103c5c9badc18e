#pragma once
// Media models: sprites, particle effects, animation controllers and sound.
//
// Everything here runs headless. The front end reads these components to draw and plugs
// a real sound backend into AudioSystem; the models themselves never change for it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/art.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/service.h"

namespace engine {

namespace detail {
/// Runtime state that a copied component must not inherit: copies start from T{}.
template <class T>
struct FreshOnCopy {
  T value{};
  FreshOnCopy() = default;
  FreshOnCopy(const FreshOnCopy&) {}
  FreshOnCopy& operator=(const FreshOnCopy&) {
    value = T{};
    return *this;
  }
};
}  // namespace detail

// ---------------------------------------------------------------------------------------
// Sprites

/// Draws a sprite at its object's placement; shown while active and enabled.
class SpriteRenderer : public ComponentOf<SpriteRenderer> {
 public:
  SpriteRenderer() = default;
  /// A renderer showing `sprite`.
  explicit SpriteRenderer(std::shared_ptr<Sprite> sprite) : sprite_(std::move(sprite)) {}

  /// The sprite drawn (may be null: nothing is drawn).
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  /// Replaces the sprite; a drawing size set before is kept.
  void setSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
  /// Tint multiplied with the sprite's own colours.
  Rgba color() const { return color_; }
  /// Sets the tint.
  void setColor(Rgba c) { color_ = c; }
  /// Shows the tint as "spriteColor".
  void listFields(Fields& fields) override;
  /// Drawing size in world units: the size set, else the sprite's natural size, else (1, 1).
  Vec2 size() const;
  /// Sets the drawing size in world units (negative values count as 0).
  void setSize(Vec2 size);
  /// Sets the drawing width in world units, keeping the current height.
  void setWidth(float width);
  /// Sets the drawing height in world units, keeping the current width.
  void setHeight(float height);
  /// True once a drawing size was set (it no longer follows the sprite).
  bool hasCustomSize() const { return customSize_; }
  /// Draw order among sprites: higher is drawn later (on top).
  int sortingOrder() const { return sortingOrder_; }
  /// Sets the draw order.
  void setSortingOrder(int order) { sortingOrder_ = order; }
  /// True when the renderer would draw this frame: active, enabled and with a sprite.
  bool shown() const { return isActiveAndEnabled() && sprite_ != nullptr; }

 private:
  std::shared_ptr<Sprite> sprite_;
  Rgba color_{1, 1, 1, 1};
  Vec2 size_{1, 1};
  bool customSize_ = false;
  int sortingOrder_ = 0;
};

/// One sprite drawn at many points of its object's plane, each point with its own size and
/// tint: a sky of small stars as one component, not hundreds of objects. Points stay upright.
class SpriteScatter : public ComponentOf<SpriteScatter> {
 public:
  struct Point {
    Vec2 position;         // in the object's own units
    float size = 1;        // width and height in the object's own units
    Rgba tint{1, 1, 1, 1};  // multiplied with the sprite's own colours
  };
  /// Computes the points of a scatter from what `source` keeps (see fillOnRead).
  using Filler = void (*)(Component& source, std::vector<Point>& points);

  SpriteScatter() = default;
  /// A scatter of `sprite`, with no points yet.
  explicit SpriteScatter(std::shared_ptr<Sprite> sprite) : sprite_(std::move(sprite)) {}
  /// A copy has the points as they read now, and nothing left to fill.
  SpriteScatter(const SpriteScatter& other)
      : ComponentOf(other), sprite_(other.sprite_), points_(other.points()), sortingOrder_(other.sortingOrder_) {}
  SpriteScatter& operator=(const SpriteScatter&) = delete;

  /// The sprite drawn at every point (may be null: nothing is drawn).
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  /// The points, drawn in order (later on top).
  const std::vector<Point>& points() const {
    settle();
    return points_;
  }
  /// The points, to move, resize or retint.
  std::vector<Point>& points() {
    settle();
    return points_;
  }
  /// Lets `fill` compute the points from `source` when they are next read, not now: points only
  /// a drawn frame reads then cost nothing in a frame nobody draws. The source must keep what the
  /// fill reads unchanged until then, or read the points itself first; gone, it fills nothing.
  void fillOnRead(Component& source, Filler fill) {
    source_ = Ref<Component>(source);
    fill_ = fill;
  }
  /// Draw order among sprites: higher is drawn later (on top).
  int sortingOrder() const { return sortingOrder_; }
  /// Sets the draw order.
  void setSortingOrder(int order) { sortingOrder_ = order; }
  /// True when the renderer would draw this frame: active, enabled, with a sprite and points.
  bool shown() const { return isActiveAndEnabled() && sprite_ != nullptr && !points().empty(); }

 private:
  void settle() const {
    if (!fill_) return;
    const Filler fill = fill_;
    fill_ = nullptr;
    if (Component* source = source_.get()) fill(*source, points_);
    source_ = {};
  }

  std::shared_ptr<Sprite> sprite_;
  // Filled on read, so reading is logically const.
  mutable std::vector<Point> points_;
  mutable Ref<Component> source_;
  mutable Filler fill_ = nullptr;
  int sortingOrder_ = 0;
};

// ---------------------------------------------------------------------------------------
// Particle effects

/// Where live particles move: with the emitter (local) or left behind in the world.
enum class SimulationSpace { Local, World };

/// One live particle. Position and velocity are in the effect's simulation space.
struct Particle {
  Vec3 position;
  Vec3 velocity;
  float age = 0;       // seconds lived
  float lifetime = 1;  // seconds it lives in all
  float size = 0.1f;   // world units
  Rgba color;          // current colour: the start colour, faded towards the end alpha over its life
  float startAlpha = 1;
};

/// A particle emitter with a small deterministic simulation the front end draws.
class ParticleEffect : public ComponentOf<ParticleEffect> {
 public:
  // ---- settings (plain values, read on each emission) ----
  bool playOnAwake = true;      // starts playing each time the object is switched on
  bool looping = true;          // keeps emitting; otherwise stops after `duration`
  float duration = 5;           // seconds of emission of one non-looping play
  float emissionRate = 20;      // particles per second while emitting
  int burstCount = 0;           // particles emitted at once when play starts
  int maxParticles = 200;       // live particles kept at most
  float startLifetime = 1;      // seconds each particle lives
  float startSize = 0.2f;       // world units
  float startSpeed = 2;         // world units per second
  Vec2 direction{0, -1};        // emission direction in the object's own axes (behind a rocket)
  float spreadDegrees = 15;     // emission directions vary by up to this much either side
  float endAlpha = 0;           // alpha multiplier reached at the end of a particle's life
  bool useUnscaledTime = false; // keeps running while the game is paused
  uint32_t seed = 1;            // seed of the effect's own random source (restarted on play)

  /// Starts emission (a playing effect goes on); does nothing while the object is inactive or disabled.
  void play();
  /// Stops emitting; live particles finish their lives.
  void stop();
  /// Stops emitting and removes every live particle.
  void stopAndClear();
  /// Removes every live particle, keeping the play state.
  void clear();
  /// True from play until stop (or the end of a non-looping duration).
  bool isPlaying() const { return state_.value.playing; }
  /// True while playing or while particles are still alive.
  bool isAlive() const { return isPlaying() || !state_.value.particles.empty(); }
  /// Emits `count` particles now (up to `maxParticles`), playing or not; nothing while inactive.
  void emit(int count);

  /// Colour every new particle starts with.
  Rgba startColor() const { return startColor_; }
  /// Sets the colour new particles start with; live ones keep theirs.
  void setStartColor(Rgba c) { startColor_ = c; }
  /// Space live particles are simulated in.
  SimulationSpace simulationSpace() const { return space_; }
  /// Changes the simulation space; live particles keep their world placement.
  void setSimulationSpace(SimulationSpace space);

  /// Live particles, oldest first, in the simulation space.
  const std::vector<Particle>& particles() const {
    if (state_.value.fadeStale) fade();
    return state_.value.particles;
  }
  /// A particle's position in world units, whatever the simulation space.
  Vec3 worldPosition(const Particle& p) const;
  /// Seconds since the current play started.
  float playTime() const { return state_.value.playTime; }

  /// Starts playing when it plays on awake.
  void onEnabled() override;
  /// Stops and removes every live particle.
  void onDisabled() override;
  /// Ages, moves and emits particles.
  void onFrame() override;

 private:
  struct State {
    std::vector<Particle> particles;
    bool playing = false;
    float playTime = 0;
    float emitDebt = 0;  // fraction of a particle owed to the next frame
    uint64_t random = 1;
    // The fade follows from a particle's age, so it is worked out only when the particles are read:
    // with the end alpha of the last step, for those aged since they were made.
    float fadedTo = 0;
    bool fadeStale = false;
  };
  float nextRandom();
  void spawnOne();
  void advance(float dt);
  void fade() const;

  Rgba startColor_{1, 1, 1, 1};
  SimulationSpace space_ = SimulationSpace::Local;
  mutable detail::FreshOnCopy<State> state_;  // mutable for the fade brought up to date on reading
};

// ---------------------------------------------------------------------------------------
// Animation

/// A motion computed from time rather than keyframes, applied on top of the object's own placement.
enum class ProceduralMotion {
  None,
  Bob,    // up and down: local y offset = amplitude * sin(2 pi f t)
  Wave,   // rocking: local z angle offset = amplitude (degrees) * sin(2 pi f t)
  Talk,   // mouth-like stretch: local y scale offset = amplitude * |sin(2 pi f t)|
  Pulse,  // breathing: local x and y scale offset = amplitude * sin(2 pi f t)
  Spin,   // turning: local z angle grows by amplitude degrees per second (negative: clockwise)
};

/// A keyframe of one property.
template <class T>
struct AnimationKey {
  float time = 0;  // seconds from the start of the clip
  T value{};
};

/// One animation: keyframed local placement and tint, or a procedural motion (or both).
struct AnimationClip {
  std::vector<AnimationKey<Vec3>> position;  // local position; empty: not animated
  std::vector<AnimationKey<Vec3>> scale;     // local scale; empty: not animated
  std::vector<AnimationKey<Vec3>> rotation;  // local Euler angles in degrees; empty: not animated
  std::vector<AnimationKey<Rgba>> color;     // tint of the object's SpriteRenderer; empty: not animated
  ProceduralMotion motion = ProceduralMotion::None;
  float amplitude = 0.1f;  // meaning depends on the motion (see ProceduralMotion)
  float frequency = 1;     // cycles per second
  bool loop = true;        // false: holds the last keys once `length()` has passed
  /// Seconds of one pass: the latest key time (0 for a purely procedural clip).
  float length() const;
};

/// A named state of an animation set and the clip it plays.
struct AnimationState {
  std::string name;
  AnimationClip clip;
  std::string next;  // state entered when a non-looping clip ends ("" holds the state)
};

/// A replaceable set of states and the triggers that switch between them (shared asset).
struct AnimationSet {
  std::string name;
  std::vector<AnimationState> states;
  std::string defaultState;                     // entered on start; "" means the first state
  std::map<std::string, std::string> triggers;  // trigger name -> state it enters from any state
  /// The state with that name, or null.
  const AnimationState* state(std::string_view stateName) const;
};

/// Plays an animation set on its object: evaluates the current state each frame and follows triggers.
class AnimationController : public ComponentOf<AnimationController> {
 public:
  AnimationController() = default;
  /// A controller playing `set`.
  explicit AnimationController(std::shared_ptr<const AnimationSet> set) : set_(std::move(set)) {}

  float speed = 1;               // multiplier of animation time
  bool useUnscaledTime = false;  // keeps animating while the game is paused

  /// The animation set played (may be null: nothing animates).
  const std::shared_ptr<const AnimationSet>& animationSet() const { return set_; }
  /// Replaces the animation set: pending triggers are dropped and its default state starts.
  void setAnimationSet(std::shared_ptr<const AnimationSet> set);
  /// Sets a trigger; it is taken at the next animation update (also while disabled, it waits).
  void setTrigger(const std::string& trigger);
  /// Clears a trigger that was not yet taken.
  void resetTrigger(const std::string& trigger);
  /// Jumps to a state now; false (with a log line) when the set has no such state.
  bool play(const std::string& stateName);
  /// Name of the current state ("" without a set).
  const std::string& currentState() const;
  /// Seconds of animation time spent in the current state.
  float stateTime() const { return state_.value.time; }
  /// Every trigger set so far, in order (taken or not).
  const std::vector<std::string>& triggerHistory() const { return state_.value.history; }
  /// Triggers set but not yet taken.
  const std::vector<std::string>& pendingTriggers() const { return state_.value.pending; }
  /// Advances the animation by `seconds` of animation time now (the frame hook does this itself).
  void update(float seconds);

  /// Advances the animation by this frame's time.
  void onFrame() override;

 private:
  struct State {
    std::string current;
    float time = 0;
    bool entered = false;                 // the current state was set from the set
    std::vector<std::string> pending;
    std::vector<std::string> history;
    Vec3 appliedPosition, appliedRotation, appliedScale;  // procedural offsets applied so far
  };
  void enter(const std::string& stateName);
  void removeProceduralOffset();
  void apply(const AnimationClip& clip);

  std::shared_ptr<const AnimationSet> set_;
  detail::FreshOnCopy<State> state_;
};

// ---------------------------------------------------------------------------------------
// Sound

/// What actually makes sound. Sources are told apart by id; one id may have one-shots besides its clip.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Starts `clip` from the beginning on source `source` at `volume` (0..1), looping when asked.
  virtual void start(int32_t source, const AudioClip& clip, float volume, bool loop) = 0;
  /// Plays `clip` once on top of whatever source `source` plays, at `volume`.
  virtual void playOneShot(int32_t source, const AudioClip& clip, float volume) = 0;
  /// Silences everything of source `source`.
  virtual void stop(int32_t source) = 0;
  /// Freezes everything of source `source` where it is.
  virtual void pause(int32_t source) = 0;
  /// Continues what `pause` froze.
  virtual void resume(int32_t source) = 0;
  /// Changes the volume of source `source` (0..1), one-shots included.
  virtual void setVolume(int32_t source, float volume) = 0;
};

/// One call the headless backend received.
struct AudioEvent {
  enum class Kind { Start, OneShot, Stop, Pause, Resume, Volume };
  Kind kind = Kind::Start;
  int32_t source = 0;
  std::string clip;   // clip name for Start and OneShot, else ""
  float volume = 0;   // for Start, OneShot and Volume
  bool loop = false;  // for Start
  double time = 0;    // real seconds since the engine started
};

/// The headless backend: makes no sound and records every call with the time it came.
class RecordingAudioBackend : public AudioBackend {
 public:
  /// A backend that stamps events with `clock()` (real seconds).
  explicit RecordingAudioBackend(std::function<double()> clock = {}) : clock_(std::move(clock)) {}
  /// Records a Start.
  void start(int32_t source, const AudioClip& clip, float volume, bool loop) override;
  /// Records a OneShot.
  void playOneShot(int32_t source, const AudioClip& clip, float volume) override;
  /// Records a Stop.
  void stop(int32_t source) override;
  /// Records a Pause.
  void pause(int32_t source) override;
  /// Records a Resume.
  void resume(int32_t source) override;
  /// Records a Volume change.
  void setVolume(int32_t source, float volume) override;
  /// Every call so far, in order.
  const std::vector<AudioEvent>& events() const { return events_; }
  /// The events of one kind, in order.
  std::vector<AudioEvent> events(AudioEvent::Kind kind) const;
  /// Forgets the calls recorded so far.
  void clear() { events_.clear(); }

 private:
  void record(AudioEvent e);
  std::function<double()> clock_;
  std::vector<AudioEvent> events_;
};

class AudioSource;

/// Runs every audio source: advances playback in real time and owns the backend.
class AudioSystem : public Service {
 public:
  /// Starts with a RecordingAudioBackend on the engine's real-time clock.
  explicit AudioSystem(Engine& engine);
  /// The backend sources talk to.
  AudioBackend& backend() { return *backend_; }
  /// Replaces the backend (null: back to a fresh recording one); sources already playing are not moved over.
  void setBackend(std::unique_ptr<AudioBackend> backend);
  /// The recording backend when it is the one in use, else null.
  RecordingAudioBackend* recording();
  /// Advances every playing source by this frame's real time and ends finished clips.
  void onFrameStart() override;
  /// Makes the system advance `source` (done by the source itself).
  void track(AudioSource& source);

 private:
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Ref<AudioSource>> sources_;
};

/// Plays clips on its object. Playback runs in real time: pausing the game does not pause sound.
class AudioSource : public ComponentOf<AudioSource> {
 public:
  bool playOnAwake = false;  // plays its clip each time it becomes enabled

  /// The clip `play` plays (may be null).
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  /// Sets the clip; a clip that was playing stops.
  void setClip(std::shared_ptr<AudioClip> clip);
  /// Volume 0..1 (values outside are clamped).
  float volume() const { return volume_; }
  /// Sets the volume, also of what is playing now.
  void setVolume(float volume);
  /// A gain 0..1 of its own on top of the volume (music making room for a voice), so neither
  /// setting undoes the other.
  float gain() const { return gain_; }
  /// Sets that gain, also of what is playing now.
  void setGain(float gain);
  /// True when the clip starts over at its end.
  bool loop() const { return loop_; }
  /// Sets looping; takes effect at the next play.
  void setLoop(bool on) { loop_ = on; }
  /// True while muted (playback continues silently).
  bool mute() const { return mute_; }
  /// Mutes or unmutes.
  void setMute(bool on);
  /// Volume actually sent to the speakers: 0 when muted, else the volume times the gain.
  float effectiveVolume() const { return mute_ ? 0.0f : volume_ * gain_; }

  /// Plays the clip from the start; refused with a log line while disabled, silently without a clip.
  void play();
  /// Stops the clip and every one-shot; the position goes back to 0.
  void stop();
  /// Freezes the clip (and one-shots) where they are; isPlaying turns false.
  void pause();
  /// Continues after pause; does nothing when not paused.
  void resume();
  /// True while the clip plays (not paused, not past its end unless looping).
  bool isPlaying() const { return state_.value.playing && !state_.value.paused; }
  /// True while paused with something to resume.
  bool isPaused() const { return state_.value.paused; }
  /// Seconds into the clip.
  float time() const { return static_cast<float>(state_.value.position); }
  /// Plays `clip` once on top, at volume × `volumeScale`; refused with a log line while disabled.
  void playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
  /// Number of one-shots still sounding.
  int oneShotsPlaying() const { return static_cast<int>(state_.value.oneShots.size()); }

  /// Plays the clip when it plays on awake.
  void onEnabled() override;
  /// Stops everything: a switched-off source is silent.
  void onDisabled() override;

 private:
  friend class AudioSystem;
  struct State {
    bool playing = false;
    bool paused = false;
    bool tracked = false;
    bool looping = false;  // loop setting taken when the clip started
    double position = 0;
    std::vector<double> oneShots;  // seconds left of each one-shot
  };
  /// Advances by `seconds` of real time (called by AudioSystem).
  void advance(double seconds);
  AudioBackend* backend();
  void sendVolume();  // tells the speakers a changed volume while anything sounds
  bool refuseWhenDisabled(const char* what);

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  float gain_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  detail::FreshOnCopy<State> state_;
};

}  // namespace engine
