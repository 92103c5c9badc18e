#pragma once
// Scripted input: a text file of timed commands replayed into a run, so a headless run
// (or a test) repeats exactly. One command a line: "TIME COMMAND ARGUMENT", TIME in
// seconds since the start; blank lines and lines starting with '#' are skipped.
//
//   0.5 key-down left      1.2 key-up left      3 tap PauseButton      4 touch 640 360
//   5 finger-down 1 200 150    5.5 finger-move 1 260 150    6 finger-up 1 260 150
//   7 text "Ayşe"          7.5 backspace
//
// Screen points are pixels of the window counted from its bottom-left corner. Each finger of
// finger-down/-move/-up has its own ID (0 or more) and stays down until its finger-up. `text`
// types UTF-8 into the field that asked for typing (\" and \\ inside the quotes); `backspace`
// erases the character before the caret.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/service.h"

namespace engine {

struct ScriptedInput {
  enum class Kind { KeyDown, KeyUp, Press, Release, Tap, Touch, FingerDown, FingerMove, FingerUp, Text, Erase };
  int line = 0;        // line number in the file, for messages
  double time = 0;     // seconds since the start of the run
  Kind kind = Kind::KeyDown;
  Key key = Key::Count;  // KeyDown, KeyUp
  std::string name;      // Press, Release, Tap: the on-screen object's name; Text: what is typed
  Vec2 point;            // Touch and fingers: screen pixels from the bottom-left
  int finger = 0;        // FingerDown, FingerMove, FingerUp
};

/// The finger id a one-frame `touch` uses, apart from every scripted finger and the mouse.
inline constexpr int kScriptedTapFinger = -2;

/// Parses a whole script; on the first bad line returns none with "line N: ..." in `error`.
std::optional<std::vector<ScriptedInput>> parseInputScript(const std::string& text, std::string& error);

/// Feeds a parsed script into the engine as time passes.
class InputScriptPlayer : public Service {
 public:
  /// Press, release or tap of a named object; returns false when there is no such object.
  using PointerAction = std::function<bool(ScriptedInput::Kind, const std::string& name)>;

  explicit InputScriptPlayer(Engine& engine) : Service(engine) {}
  /// Sets the commands to play and how named pointer actions reach the interface.
  void load(std::vector<ScriptedInput> commands, PointerAction pointerAction);
  /// Queues the keys and touches due by `time` (call before the frame that reaches it).
  void feedUntil(double time);
  /// Named pointer actions are delivered at the start of the frame.
  void onFrameStart() override;
  /// The first command that failed at run time ("line N: ..."), if any.
  const std::optional<std::string>& failure() const { return failure_; }
  /// True once every command was played.
  bool finished() const { return next_ >= commands_.size() && pendingPointer_.empty(); }

 private:
  std::vector<ScriptedInput> commands_;
  PointerAction pointerAction_;
  size_t next_ = 0;
  std::vector<ScriptedInput> pendingPointer_;
  std::vector<ScriptedInput> pendingTouchUps_;
  std::optional<std::string> failure_;
};

}  // namespace engine
