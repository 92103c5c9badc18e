#pragma once
// The grown-ups' settings, reached from a small cog in the menu's bottom-right corner that opens
// only when held for two seconds, then through an addition gate of its own. The card holds the
// language, the captions, and sound and music switches of its own.
//
// Names scripts can press, release and tap: "SettingsButton" (press it and release it 2 s
// later), the gate's "SettingsAnswer1" to 3 and "SettingsGateClose", and on the card
// "LanguageTurkish", "LanguageEnglish", "CaptionsToggle", "SettingsSound", "SettingsMusic" and
// "SettingsClose".
//
// The card's buttons stand in one row that arranges itself: another setting is one more
// addSettingsEntry() call on `entries` (the row has room for one more), wired with onClick.

#include <memory>
#include <string>

#include "engine/translation.h"

namespace engine {
class Button;
class Engine;
class SceneObject;
struct Sprite;
}  // namespace engine

class HoldButton;
class QuestionManager;
class SettingsCard;

namespace content {

/// What buildSettingsCard made.
struct SettingsCardParts {
  HoldButton* button = nullptr;         // on "SettingsButton"
  QuestionManager* gate = nullptr;      // on "SettingsGate"
  SettingsCard* card = nullptr;         // on "SettingsPanel", opened by a right answer
  engine::SceneObject* entries = nullptr;  // the row of the card's buttons
};

/// Builds the cog, its gate and the card on the menu's `canvas` (a 1280 x 720 screen-space
/// canvas whose AudioButtonController works the menu's switches).
SettingsCardParts buildSettingsCard(engine::Engine& e, engine::SceneObject& canvas);

/// A button of the card at the end of its row: `picture`, `label` under it (child
/// SettingsEntryChild::Label), and an empty mark (child SettingsEntryChild::Mark) a caller may
/// fill to show a state. The card holds it off with the others while it settles.
engine::Button& addSettingsEntry(engine::SceneObject& entries, const std::string& name,
                                 std::shared_ptr<engine::Sprite> picture, engine::Message label);

}  // namespace content
