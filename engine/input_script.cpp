/*
 * Parses a timed input script and replays it into the engine. parseInputScript checks the lines,
 * sorts the commands by time and checks the order of finger commands, while an unknown object name
 * shows only in playback. After load, feedUntil queues the due keys, touches and typing on Input
 * and sets named pointer actions aside for onFrameStart, which hands them to the callback. The two
 * share that pending list, so feedUntil has to run before the frame that should act on its
 * commands.
 */
#include "engine/input_script.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

namespace {

// The whole word must be a number: "12px" stops at the p and is refused, and so is an empty word,
// which is how a missing argument is noticed.
bool toInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool toDouble(const std::string& s, double& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The text between double quotes, with \" and \\ inside; none unless `s` is exactly that.
std::optional<std::string> betweenQuotes(const std::string& s) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::nullopt;
  std::string out;
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    if (s[i] == '"') return std::nullopt;
    if (s[i] == '\\') {
      // A backslash needs its partner before the closing quote. In "a\" the size is 4 and the
      // backslash stands at 2, so 2 + 2 >= 4 refuses it: the last quote is the escaped one and
      // nothing closes the text.
      if (i + 2 >= s.size() || (s[i + 1] != '"' && s[i + 1] != '\\')) return std::nullopt;
      ++i;
    }
    out += s[i];
  }
  return out;
}

}  // namespace

std::optional<std::vector<ScriptedInput>> parseInputScript(const std::string& text, std::string& error) {
  std::vector<ScriptedInput> out;
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    ++number;
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why + " in \"" + line + "\"";
      return std::nullopt;
    };
    std::istringstream words(line);
    std::string timeText, command;
    words >> timeText >> command;
    std::string rest;
    // Takes the remainder of the line rather than one word, so object names and quoted text may
    // hold spaces.
    std::getline(words, rest);
    rest = trim(rest);
    ScriptedInput in;
    in.line = number;
    if (!toDouble(timeText, in.time) || in.time < 0) return fail("the time must be seconds (0 or more)");
    if (command == "key-down" || command == "key-up") {
      in.kind = command == "key-down" ? ScriptedInput::Kind::KeyDown : ScriptedInput::Kind::KeyUp;
      const auto key = keyFromName(rest);
      if (!key) return fail("unknown key \"" + rest + "\" (left, right, up, down, space, escape, enter, plus, minus)");
      in.key = *key;
    } else if (command == "press" || command == "release" || command == "tap") {
      in.kind = command == "press" ? ScriptedInput::Kind::Press
                : command == "release" ? ScriptedInput::Kind::Release
                                       : ScriptedInput::Kind::Tap;
      if (rest.empty()) return fail(command + " needs the name of an on-screen object");
      in.name = rest;
    } else if (command == "touch") {
      in.kind = ScriptedInput::Kind::Touch;
      std::istringstream xy(rest);
      std::string xs, ys, extra;
      xy >> xs >> ys >> extra;
      double x = 0, y = 0;
      if (!toDouble(xs, x) || !toDouble(ys, y) || !extra.empty()) return fail("touch needs X Y in screen pixels");
      in.point = {static_cast<float>(x), static_cast<float>(y)};
    } else if (command == "finger-down" || command == "finger-move" || command == "finger-up") {
      in.kind = command == "finger-down" ? ScriptedInput::Kind::FingerDown
                : command == "finger-move" ? ScriptedInput::Kind::FingerMove
                                           : ScriptedInput::Kind::FingerUp;
      std::istringstream args(rest);
      std::string ids, xs, ys, extra;
      args >> ids >> xs >> ys >> extra;
      double x = 0, y = 0;
      // Negative numbers are refused because the mouse and the one-frame touch use -1 and -2 as
      // their ids.
      if (!toInt(ids, in.finger) || in.finger < 0 || !toDouble(xs, x) || !toDouble(ys, y) || !extra.empty())
        return fail(command + " needs ID X Y: a finger number (0 or more) and screen pixels");
      in.point = {static_cast<float>(x), static_cast<float>(y)};
    } else if (command == "text") {
      in.kind = ScriptedInput::Kind::Text;
      const auto typed = betweenQuotes(rest);
      if (!typed) return fail("text needs its words in double quotes (\\\" and \\\\ inside)");
      in.name = *typed;
    } else if (command == "backspace") {
      in.kind = ScriptedInput::Kind::Erase;
      if (!rest.empty()) return fail("backspace takes nothing after it");
    } else {
      return fail(command.empty() ? "a command is missing" : "unknown command \"" + command + "\"");
    }
    out.push_back(std::move(in));
  }
  // Stable: commands at the same time keep the order of the file.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  // In time order, each finger goes down before it moves or lifts, and lifts before it goes down again.
  std::set<int> down;
  // Runs after the sort because the file order may differ: a finger-up at 6 written above its
  // finger-down at 5 is valid. A finger still down at the end is accepted.
  for (const ScriptedInput& in : out) {
    const std::string finger = "finger " + std::to_string(in.finger);
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(in.line) + ": " + why;
      return std::nullopt;
    };
    if (in.kind == ScriptedInput::Kind::FingerDown && !down.insert(in.finger).second)
      return fail(finger + " is already down");
    if ((in.kind == ScriptedInput::Kind::FingerMove || in.kind == ScriptedInput::Kind::FingerUp) &&
        !down.contains(in.finger))
      return fail(finger + " is not down at that time");
    if (in.kind == ScriptedInput::Kind::FingerUp) down.erase(in.finger);
  }
  return out;
}

// Starts again at the first command and forgets an earlier failure. The commands must be in time
// order, as parseInputScript returns them, because feedUntil stops at the first one not yet due.
void InputScriptPlayer::load(std::vector<ScriptedInput> commands, PointerAction pointerAction) {
  commands_ = std::move(commands);
  pointerAction_ = std::move(pointerAction);
  next_ = 0;
  failure_.reset();
}

void InputScriptPlayer::feedUntil(double time) {
  Input& input = engine().input();
  // A scripted touch lifts one frame after it went down, so the game sees both.
  for (const auto& t : pendingTouchUps_) input.touchUp(kScriptedTapFinger, t.point);
  // The lifts are queued ahead of this call's commands, so a touch due now begins as a new one.
  // Queued after them, its down would only shift the touch still live, and the lift would then end
  // it.
  pendingTouchUps_.clear();
  // The small margin absorbs rounding in a summed clock: ten steps of 0.1 give 0.9999999999999999,
  // and a command at 1 is still due then.
  while (next_ < commands_.size() && commands_[next_].time <= time + 1e-9) {
    const ScriptedInput& c = commands_[next_++];
    switch (c.kind) {
      case ScriptedInput::Kind::KeyDown: input.keyDown(c.key); break;
      case ScriptedInput::Kind::KeyUp: input.keyUp(c.key); break;
      case ScriptedInput::Kind::Touch:
        input.touchDown(kScriptedTapFinger, c.point);
        pendingTouchUps_.push_back(c);
        break;
      case ScriptedInput::Kind::FingerDown: input.touchDown(c.finger, c.point); break;
      case ScriptedInput::Kind::FingerMove: input.touchMove(c.finger, c.point); break;
      case ScriptedInput::Kind::FingerUp: input.touchUp(c.finger, c.point); break;
      case ScriptedInput::Kind::Text: input.text(c.name); break;
      case ScriptedInput::Kind::Erase: input.eraseBack(); break;
      default: pendingPointer_.push_back(c); break;
    }
  }
}

void InputScriptPlayer::onFrameStart() {
  // Takes the batch out first, so commands that an action feeds meanwhile join the next batch
  // instead of changing the list being walked.
  auto due = std::move(pendingPointer_);
  pendingPointer_.clear();
  for (const auto& c : due) {
    if (pointerAction_ && pointerAction_(c.kind, c.name)) continue;
    const std::string why = "line " + std::to_string(c.line) + ": there is no on-screen object named \"" + c.name + "\"";
    log::error("input: " + why);
    // Playback goes on after a failure: later ones are logged too, but only the first is kept for
    // failure().
    if (!failure_) failure_ = why;
  }
}

}  // namespace engine
