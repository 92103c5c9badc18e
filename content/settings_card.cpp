#include "content/settings_card.h"

#include <string>
#include <utility>

#include "content/grown_up_gate.h"
#include "content/kit.h"
#include "content/sprites.h"
#include "game/audio/audio_button_controller.h"
#include "game/extras/hold_button.h"
#include "game/extras/question_manager.h"
#include "game/scenes/child_layout.h"
#include "game/scenes/settings_card.h"
#include "engine/engine.h"
#include "engine/ui.h"

namespace content {

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// The cog, in canvas units: small, quiet, in the bottom-right corner, away from every button a
// child is drawn to.
constexpr Vec2 kCogAt{578, -298};
constexpr float kCogSize = 84;

// The card, in canvas units from the screen's middle: a board in the top half with one row of
// buttons, their names under them. Every button stands well above where the gate's answers
// were, so the taps of a child who got through land on nothing.
constexpr float kCardBoardY = 185;
constexpr Vec2 kCardBoardSize{1180, 330};
constexpr float kRowY = 175;
constexpr float kEntrySize = 120;
constexpr float kEntrySpacing = 60;
constexpr float kLabelDrop = 92;
constexpr Vec2 kCloseAt{545, 305};
constexpr float kCloseSize = 90;
// Upright, the board keeps its layout, smaller and higher, with every button still above the answers.
constexpr float kPortraitScale = 0.6f;  // 1180 wide in 720
constexpr float kPortraitBoardY = 300;
static_assert(kRowY - kEntrySize / 2 > kGateAnswersTop + 25, "the card's buttons must stay clear of the answers");
static_assert(kPortraitBoardY + (kRowY - kCardBoardY - kEntrySize / 2) * kPortraitScale > kGateAnswersTop + 25,
              "upright, the card's buttons must stay clear of the answers too");
static_assert(kCardBoardSize.x * kPortraitScale < 720, "upright, the board fits the screen's width");
static_assert(kCloseAt.y - kCloseSize / 2 > kRowY + kEntrySize / 2, "the close button stands above the row");
static_assert(kCardBoardY - kCardBoardSize.y / 2 > kGateAnswersTop, "nothing of the card reaches down to the answers");

// A local position in world units, from canvas units relative to a parent at `parentY`.
Vec3 cardAt(float x, float y, float parentY = 0) {
  return {x / engine::kCanvasUnitsPerUnit, (y - parentY) / engine::kCanvasUnitsPerUnit, 0};
}

// The small cog that opens the gate once held, with the ring that fills while it is held.
HoldButton& buildCog(engine::Engine& e, SceneObject& canvas) {
  auto& cog = buttonElement(canvas, "SettingsButton", spriteNamed(e, "ButtonSettings"), {kCogSize, kCogSize},
                            cardAt(kCogAt.x, kCogAt.y));
  cog.object().addComponent<engine::ScreenAnchor>(Vec2{1, 0});
  auto& ring = imageElement(cog.object(), "HoldRing", spriteNamed(e, "HoldRing"), {kCogSize + 28, kCogSize + 28});
  ring.setType(engine::ImageType::Filled);
  ring.setFillMethod(engine::FillMethod::Radial360);
  inactive(ring.object());
  auto& hold = cog.object().addComponent<HoldButton>();
  hold.ring = &ring;
  return hold;
}

// A language's button: its flag, and while it is the one in use a ring and a tick.
engine::Button& languageEntry(engine::Engine& e, SceneObject& entries, const char* name, const char* flag,
                              engine::Message label) {
  engine::Button& button = addSettingsEntry(entries, name, spriteNamed(e, flag), label);
  SceneObject& chosen = *button.object().child(SettingsEntryChild::Mark);
  imageElement(chosen, "Ring", spriteNamed(e, "ChosenRing"), {kEntrySize + 44, kEntrySize + 44});
  imageElement(chosen, "Tick", spriteNamed(e, "ChosenTick"), {50, 50}, cardAt(46, 46));
  return button;
}

// A switch's button: its picture, and while it is off the menu's red off mark.
engine::Button& switchEntry(engine::Engine& e, SceneObject& entries, const char* name, const char* picture,
                            engine::Message label) {
  engine::Button& button = addSettingsEntry(entries, name, spriteNamed(e, picture), label);
  imageElement(*button.object().child(SettingsEntryChild::Mark), "Off", spriteNamed(e, "OffMark"),
               {kEntrySize, kEntrySize});
  return button;
}

void wire(engine::Button& button, SettingsCard& card, void (SettingsCard::*method)()) {
  onClick(button, engine::Ref<SettingsCard>(card), method);
}

}  // namespace

engine::Button& addSettingsEntry(SceneObject& entries, const std::string& name, std::shared_ptr<engine::Sprite> picture,
                                 engine::Message label) {
  engine::Button& button = buttonElement(entries, name, std::move(picture), {kEntrySize, kEntrySize});
  placedAt(SettingsEntryChild::Mark, element(button.object(), "Mark", {kEntrySize, kEntrySize}));
  auto& text = textElement(button.object(), "Label", label, {kEntrySize + kEntrySpacing - 8, 44}, 30,
                           cardAt(0, -kLabelDrop), rgb(255, 240, 170));
  text.setAlignment(engine::TextAlignment::MiddleCenter);
  placedAt(SettingsEntryChild::Label, text.object());
  return button;
}

SettingsCardParts buildSettingsCard(engine::Engine& e, SceneObject& canvas) {
  HoldButton& cog = buildCog(e, canvas);

  auto& panel = backdrop(canvas, "SettingsPanel");
  auto& card = panel.addComponent<SettingsCard>();
  card.audioSwitches = canvas.getComponent<AudioButtonController>();
  auto& board = imageElement(panel, "Board", sprite("SettingsBoard", "panel", {1, 1}, rgb(30, 40, 90, 240), rgb(120, 160, 255)),
                             kCardBoardSize, cardAt(0, kCardBoardY)).object();
  board.addComponent<engine::ScreenAnchor>().setPortrait({0.5f, 0.5f}, {0, kPortraitBoardY}, kPortraitScale);
  textElement(board, "Title", N_("Ayarlar"), {800, 60}, 44, cardAt(0, 305, kCardBoardY), rgb(255, 240, 160))
      .setAlignment(engine::TextAlignment::MiddleCenter);
  auto& close = buttonElement(board, "SettingsClose", spriteNamed(e, "ButtonClose"), {kCloseSize, kCloseSize},
                              cardAt(kCloseAt.x, kCloseAt.y, kCardBoardY));
  wire(close, card, &SettingsCard::close);

  auto& entries = element(board, "SettingsEntries", {kCardBoardSize.x - 40, kEntrySize}, cardAt(0, kRowY, kCardBoardY));
  auto& row = entries.addComponent<engine::LayoutGroup>(engine::LayoutDirection::Horizontal, kEntrySpacing);
  row.setCentred(true);
  // TRANSLATORS: a language's own name, kept as it is in every language, so that its speakers find it.
  wire(languageEntry(e, entries, "LanguageTurkish", "FlagTurkish", N_("Türkçe")), card, &SettingsCard::chooseTurkish);
  // TRANSLATORS: a language's own name, kept as it is in every language, so that its speakers find it.
  wire(languageEntry(e, entries, "LanguageEnglish", "FlagEnglish", N_("English")), card, &SettingsCard::chooseEnglish);
  imageElement(entries, "Divider", sprite("SettingsDivider", "bar", {1, 1}, rgb(120, 160, 255, 160)), {6, kEntrySize});
  wire(switchEntry(e, entries, "CaptionsToggle", "ButtonCaptions", N_("Altyazı")), card, &SettingsCard::toggleCaptions);
  wire(switchEntry(e, entries, "SettingsSound", "ButtonSound", N_("Ses")), card, &SettingsCard::toggleSound);
  wire(switchEntry(e, entries, "SettingsMusic", "ButtonMusic", N_("Müzik")), card, &SettingsCard::toggleMusic);
  card.turkishButton = entries.child(0);
  card.englishButton = entries.child(1);
  card.captionsButton = entries.child(3);
  card.soundButton = entries.child(4);
  card.musicButton = entries.child(5);
  panel.setActive(false);

  QuestionManager& gate = buildAdditionGate(e, canvas, panel, "Settings");
  imageElement(*gate.object().child(0)->child(0), "Emblem", spriteNamed(e, "ButtonSettings"), {80, 80}, cardAt(-270, 170));
  const engine::Ref<QuestionManager> gateRef(gate);
  cog.onHeld.addListener([gateRef] {
    if (QuestionManager* g = gateRef.get()) g->openPanel();
  });
  return {&cog, &gate, &card, &entries};
}

}  // namespace content
