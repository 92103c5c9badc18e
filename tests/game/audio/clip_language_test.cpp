// A spoken clip is played in the run's language, read at the moment it is played; where that
// language has no clip, the first language's plays, logged once per clip and language.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/audio/clip_by_id.h"
#include "game/core/run_context.h"
#include "engine/art.h"
#include "engine/engine.h"
#include "tests/support/fixtures.h"

namespace {

using engine::AudioClip;
using engine::Speech;

std::shared_ptr<AudioClip> clip(const std::string& name, Speech speech, const std::string& file) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->speech = speech;
  c->file = file;
  return c;
}

class ClipLanguageTest : public testing::Test {
 protected:
  ClipLanguageTest() {
    held = {clip("greeting", Speech::Line, "tr/greeting.wav"), clip("button", Speech::None, "button.wav"),
            clip("cheer", Speech::Cheer, "tr/cheer.wav")};
    engine.assets().add(clipPathIn(Language::English, "greeting"), clip("greeting", Speech::Line, "en/greeting.wav"));
    // An effect is shared: a stray clip under a language's path must not replace it.
    engine.assets().add(clipPathIn(Language::English, "button"), clip("button", Speech::None, "en/button.wav"));
  }
  std::string played(int32_t id) {
    auto c = clipById(engine, held, id, reported, "Sound");
    return c ? c->file.string() : "";
  }

  testing_support::LogCapture log;
  engine::Engine engine;
  std::vector<std::shared_ptr<AudioClip>> held;
  std::vector<int32_t> reported;
};

TEST_F(ClipLanguageTest, EachLineIsSpokenInTheLanguageOfTheMomentItPlays) {
  EXPECT_EQ(played(0), "tr/greeting.wav");
  RunContext::of(engine).language = Language::English;
  EXPECT_EQ(played(0), "en/greeting.wav");
  EXPECT_EQ(played(1), "button.wav") << "effects are shared by every language";
  RunContext::of(engine).language = Language::Turkish;
  EXPECT_EQ(played(0), "tr/greeting.wav");
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ClipLanguageTest, ALineMissingInALanguageFallsBackToTheFirstWithOneLogLine) {
  RunContext::of(engine).language = Language::English;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(played(2), "tr/cheer.wav");
  EXPECT_EQ(log.count("sound: no en clip for \"cheer\"; the tr one plays"), 1);
  EXPECT_EQ(log.lines().size(), 1u);
  // An id with no clip at all is still ignored, as before.
  EXPECT_EQ(played(7), "");
  EXPECT_TRUE(log.hasPart("has no clip for sound id 7"));
}

}  // namespace
