// Sound: audio sources through SDL2_mixer on SDL's dummy device, silence without a device,
// and the clips the build makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "content/audio/clips.h"
#include "engine/media.h"
#include "platform/sdl/mixer_audio.h"
#include "tests/support/fixtures.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::sdl::MixerAudioBackend;

void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void tag(std::vector<uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}

// A mono 16-bit PCM WAV of `seconds` of a soft tone; `extra` puts a chunk before "data".
std::vector<uint8_t> wav(double seconds, uint32_t rate = 22050, bool extra = false) {
  const auto samples = static_cast<uint32_t>(seconds * rate);
  std::vector<uint8_t> b;
  tag(b, "RIFF");
  put32(b, 0);  // patched below
  tag(b, "WAVE");
  tag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);
  put16(b, 1);
  put32(b, rate);
  put32(b, rate * 2);
  put16(b, 2);
  put16(b, 16);
  if (extra) {
    tag(b, "LIST");
    put32(b, 3);  // odd size: padded to 4
    tag(b, "abc");  // three bytes and the pad
  }
  tag(b, "data");
  put32(b, samples * 2);
  for (uint32_t i = 0; i < samples; ++i)
    put16(b, static_cast<uint16_t>(static_cast<int16_t>(3000 * std::sin(i * 0.1))));
  const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(riff >> (8 * i));
  return b;
}

TEST(WavLength, ReadsTheLengthOrRefusesBrokenFiles) {
  EXPECT_NEAR(*content::wavLength(wav(0.5)), 0.5f, 1e-3f);
  EXPECT_NEAR(*content::wavLength(wav(1.25, 44100, true)), 1.25f, 1e-3f);

  std::vector<uint8_t> truncated = wav(1.0);
  truncated.resize(truncated.size() / 2);  // a writer that died midway: count what is there
  EXPECT_NEAR(*content::wavLength(truncated), 0.5f, 0.01f);

  std::vector<uint8_t> notRiff = wav(0.5);
  notRiff[0] = 'X';
  std::vector<uint8_t> noRate = wav(0.5);
  for (size_t i = 28; i < 32; ++i) noRate[i] = 0;  // byte rate 0 would divide by zero
  std::vector<uint8_t> compressed = wav(0.5);
  compressed[20] = 2;  // not PCM
  std::vector<uint8_t> hugeChunk = wav(0.5, 22050, true);
  hugeChunk[40] = 0xFF, hugeChunk[41] = 0xFF, hugeChunk[42] = 0xFF, hugeChunk[43] = 0x7F;
  for (const auto& bad : {notRiff, noRate, compressed, hugeChunk, std::vector<uint8_t>{}, std::vector<uint8_t>(11)})
    EXPECT_FALSE(content::wavLength(bad).has_value());
}

TEST(Clips, TheBuildMadeEveryFlightClip) {
  engine::Engine game;
  content::registerClips(game);
  for (const char* name : {"thruster", "coin", "obstacle", "turbo", "cheer", "music"}) {
    const auto clip = game.assets().get<AudioClip>(std::string("Audio/") + name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_TRUE(std::filesystem::exists(clip->file)) << clip->file;
    EXPECT_GT(clip->length, 0.05f) << name;
    EXPECT_LT(clip->length, 120.0f) << name;
  }
  EXPECT_NEAR(game.assets().get<AudioClip>("Audio/thruster")->length, 2.0f, 0.01f);  // the loop's length is exact
}

TEST(Clips, AnotherFolderOrMissingFilesStillRegisterSilentClips) {
  testing_support::TempDir dir;
  const auto bytes = wav(0.75);
  std::ofstream(dir.path() / "coin.wav", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                   static_cast<std::streamsize>(bytes.size()));
  const auto longer = wav(4.0, 44100, true);  // longer than the head read for its length
  std::ofstream(dir.path() / "thruster.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(longer.data()), static_cast<std::streamsize>(longer.size()));
  ::setenv("SPACEGAME_CLIPS_DIR", dir.path().c_str(), 1);
  testing_support::LogCapture log;
  engine::Engine game;
  content::registerClips(game);
  ::unsetenv("SPACEGAME_CLIPS_DIR");
  EXPECT_NEAR(game.assets().get<AudioClip>("Audio/coin")->length, 0.75f, 1e-3f);
  EXPECT_NEAR(game.assets().get<AudioClip>("Audio/thruster")->length, 4.0f, 1e-3f);
  const auto music = game.assets().get<AudioClip>("Audio/music");
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->length, 0.0f);
  EXPECT_EQ(music->file, dir.path() / "music.wav");
  EXPECT_TRUE(log.hasPart("play as silence"));
  // A spoken line without its file still lasts as long as its caption takes to read.
  const auto greeting = game.assets().get<AudioClip>("Audio/greeting");
  ASSERT_NE(greeting, nullptr);
  EXPECT_GT(greeting->length, 3.0f);
  EXPECT_LT(greeting->length, 10.0f);
}

class MixerSound : public testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto bytes = wav(0.5);
    std::ofstream(dir.path() / "beep.wav", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                     static_cast<std::streamsize>(bytes.size()));
    clip->name = "beep";
    clip->file = dir.path() / "beep.wav";
    clip->length = 0.5f;
    auto owned = std::make_unique<MixerAudioBackend>();
    backend = owned.get();
    game.service<engine::AudioSystem>().setBackend(std::move(owned));
    source = &game.createObject("Speaker").addComponent<AudioSource>();
    source->setClip(clip);
  }
  testing_support::TempDir dir;
  std::shared_ptr<AudioClip> clip = std::make_shared<AudioClip>();
  engine::Engine game;
  MixerAudioBackend* backend = nullptr;  // owned by the audio system of `game`
  AudioSource* source = nullptr;
};

TEST_F(MixerSound, PlayPauseResumeStopAndOneShots) {
  ASSERT_TRUE(backend->hasDevice());
  // Long enough that no sound ends on its own while a loaded machine runs the checks.
  const auto bytes = wav(20.0, 8000);
  std::ofstream(dir.path() / "long.wav", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                   static_cast<std::streamsize>(bytes.size()));
  clip->file = dir.path() / "long.wav";
  clip->length = 20.0f;
  const int32_t id = source->instanceId();
  source->play();
  EXPECT_EQ(backend->channelsPlaying(id), 1);
  source->playOneShot(clip, 0.5f);
  EXPECT_EQ(backend->channelsPlaying(id), 2);
  source->pause();
  EXPECT_TRUE(backend->isPaused(id));
  source->resume();
  EXPECT_FALSE(backend->isPaused(id));
  source->play();  // a replay restarts the clip on its one channel; the one-shot plays on
  EXPECT_EQ(backend->channelsPlaying(id), 2);
  source->stop();
  EXPECT_EQ(backend->channelsPlaying(id), 0);

  auto& other = game.createObject("Other").addComponent<AudioSource>();
  other.setClip(clip);
  other.setLoop(true);
  other.play();
  source->play();
  source->stop();  // stopping one source leaves the other sounding
  EXPECT_EQ(backend->channelsPlaying(other.instanceId()), 1);
}

TEST_F(MixerSound, APauseInTheFirstMillisecondHolds) {
  // SDL_mixer marks a pause with the tick count, and the count is 0 just after the audio system starts.
  source->play();
  source->pause();
  EXPECT_TRUE(backend->isPaused(source->instanceId()));
}

TEST_F(MixerSound, LoopingClipsKeepSoundingAndMissingFilesAreSilent) {
  source->setLoop(true);
  source->play();
  SDL_Delay(700);  // longer than the clip: a loop is still going
  EXPECT_EQ(backend->channelsPlaying(source->instanceId()), 1);
  source->stop();

  testing_support::LogCapture log;
  auto missing = std::make_shared<AudioClip>(AudioClip{"gone", 1, dir.path() / "gone.wav"});
  source->setClip(missing);
  source->play();
  source->play();
  EXPECT_EQ(backend->channelsPlaying(source->instanceId()), 0);
  const auto said = std::count_if(log.lines().begin(), log.lines().end(),
                                  [](const std::string& l) { return l.find("cannot read the clip") != std::string::npos; });
  EXPECT_EQ(said, 1);  // said once, not at every play
}

// The window opens the device after its first frame: what the scene asked for by then plays
// from that moment, as it was left (replaced, paused, stopped, louder).
TEST(MixerSoundOpenedLater, WhatWasAskedBeforeTheDeviceOpenedPlaysAsItWasLeft) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing_support::TempDir dir;
  const auto bytes = wav(20.0, 8000);
  std::ofstream(dir.path() / "long.wav", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                   static_cast<std::streamsize>(bytes.size()));
  auto clip = std::make_shared<AudioClip>(AudioClip{"long", 20, dir.path() / "long.wav"});
  engine::Engine game;
  auto owned = std::make_unique<MixerAudioBackend>(engine::sdl::MixLevels{}, MixerAudioBackend::Open::Later);
  MixerAudioBackend* backend = owned.get();
  game.service<engine::AudioSystem>().setBackend(std::move(owned));
  auto speaker = [&](const char* name) -> AudioSource& {
    auto& s = game.createObject(name).addComponent<AudioSource>();
    s.setClip(clip);
    return s;
  };
  AudioSource& greeting = speaker("Greeting");
  AudioSource& held = speaker("Held");
  AudioSource& gone = speaker("Gone");
  greeting.play();
  greeting.play();  // played again: still one clip
  greeting.playOneShot(clip, 0.5f);
  held.play();
  held.pause();
  gone.play();
  gone.stop();
  EXPECT_FALSE(backend->hasDevice());
  EXPECT_EQ(backend->channelsPlaying(greeting.instanceId()), 2);

  backend->openDevice();
  ASSERT_TRUE(backend->hasDevice());
  EXPECT_EQ(backend->channelsPlaying(greeting.instanceId()), 2);
  EXPECT_FALSE(backend->isPaused(greeting.instanceId()));
  EXPECT_EQ(backend->channelsPlaying(held.instanceId()), 1);
  EXPECT_TRUE(backend->isPaused(held.instanceId()));
  EXPECT_EQ(backend->channelsPlaying(gone.instanceId()), 0);

  backend->holdAll(true);  // the window lost focus
  EXPECT_TRUE(backend->isPaused(greeting.instanceId()));
  backend->holdAll(false);
  EXPECT_FALSE(backend->isPaused(greeting.instanceId()));
  backend->openDevice();  // once only: nothing starts twice
  EXPECT_EQ(backend->channelsPlaying(greeting.instanceId()), 2);
}

TEST(MixerSoundWithoutDevice, EverythingIsSilentAndNothingBreaks) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  testing_support::LogCapture log;
  engine::Engine game;
  auto owned = std::make_unique<MixerAudioBackend>();
  MixerAudioBackend* backend = owned.get();
  game.service<engine::AudioSystem>().setBackend(std::move(owned));
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_FALSE(backend->hasDevice());
  EXPECT_TRUE(log.hasPart("playing silently"));
  auto& source = game.createObject("Speaker").addComponent<AudioSource>();
  source.setClip(std::make_shared<AudioClip>(AudioClip{"x", 1, "/nowhere/x.wav"}));
  source.play();
  source.pause();
  source.resume();
  source.setVolume(0.3f);
  source.stop();
  game.runFor(0.1);
  EXPECT_EQ(backend->channelsPlaying(source.instanceId()), 0);
}

}  // namespace
