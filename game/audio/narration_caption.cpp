#include "game/audio/narration_caption.h"

#include <algorithm>
#include <cmath>

#include "game/audio/audio_players.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/preferences.h"
#include "engine/ui.h"
#include "save/preference_keys.h"

namespace {

constexpr float kScreenMargin = 16;  // canvas units the bubble keeps from the screen's edges
constexpr float kGuideGap = 90;  // canvas units between the guide's centre and the bubble's near edge

}  // namespace

bool NarrationCaption::showing() const {
  const engine::SceneObject* b = bubble.get();
  return b && b->activeSelf();
}

void NarrationCaption::hide() {
  if (engine::SceneObject* b = bubble.get(); b && b->activeSelf()) b->setActive(false);
}

void NarrationCaption::onFrame() {
  SoundManager* player = soundManager ? soundManager.get() : audio_players::sound(engine());
  const engine::AudioSource* source = player ? player->audioSource() : nullptr;
  if (!source || engine().prefs().getInt(preference_keys::kCaptions, 1) != 1) {
    hide();
    return;
  }

  // A new clip, or the same one started again, starts the bubble afresh.
  const std::shared_ptr<engine::AudioClip>& clip = source->clip();
  const bool restarted = source->time() + 1e-4f < lastTime_;
  if (clip != clip_ || restarted) {
    clip_ = clip;
    hadGuide_ = guideLeft_ = false;
  }
  lastTime_ = source->time();
  const bool sounding = source->isPlaying() || source->isPaused();
  const bool guideOut = player->guideSpeaking();
  if (guideOut && sounding) hadGuide_ = true;
  if (hadGuide_ && !guideOut) guideLeft_ = true;

  const auto line = clip ? lines.find(clip->name) : lines.end();
  if (line == lines.end() || !sounding || guideLeft_) {
    hide();
    return;
  }
  if (engine::Text* label = text.get(); label && label->text() != line->second) label->setText(line->second);
  place(guideOut ? player->speakingGuide() : nullptr);
  if (engine::SceneObject* b = bubble.get(); b && !b->activeSelf()) b->setActive(true);
}

void NarrationCaption::place(const engine::SceneObject* guide) {
  engine::SceneObject* b = bubble.get();
  const engine::Canvas* canvas = b ? engine::Canvas::of(*b) : nullptr;
  if (!canvas) return;
  const engine::Vec2 reference = canvas->referenceResolution();
  const float halfW = reference.x * 0.5f, halfH = reference.y * 0.5f;
  engine::Vec2 at{0, -halfH + bottomMargin + bubbleHeight * 0.5f};
  const engine::Camera* camera = guide ? engine::Camera::main(engine()) : nullptr;
  if (camera) {
    // The guide's place on screen, in this canvas's units; the bubble goes on its open side.
    const engine::Vec3 pixel = camera->worldToScreenPoint(guide->position());
    if (auto onCanvas = canvas->screenToWorld(pixel.xy())) {
      // Over the guide's head (under it when it stands high), clear of the middle of the screen.
      const engine::Vec2 g = canvas->worldToCanvas(*onCanvas);
      const float side = g.y <= 0 ? 1.0f : -1.0f;
      at = {g.x, g.y + side * (kGuideGap + bubbleHeight * 0.5f)};
    }
  }
  const float reachX = std::max(0.0f, halfW - kScreenMargin - bubbleWidth * 0.5f);
  const float reachY = std::max(0.0f, halfH - kScreenMargin - bubbleHeight * 0.5f);
  at.x = std::clamp(at.x, -reachX, reachX);
  at.y = std::clamp(at.y, -reachY, reachY);
  b->setPosition(canvas->canvasToWorld(at));
}

void NarrationCaption::listFields(engine::Fields& fields) {
  fields.ref("soundManager", soundManager)  // empty: the one on "Sound"
      .ref("bubble", bubble, engine::Wiring::Required)
      .ref("text", text, engine::Wiring::Required);
}
