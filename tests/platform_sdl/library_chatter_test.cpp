// What SDL and ALSA say goes into the game's log, not onto standard error.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/sdl/library_chatter.h"
#include "tests/support/fixtures.h"

namespace {

TEST(LibraryMessages, SdlAndAlsaSpeakIntoTheLog) {
  engine::sdl::routeLibraryMessagesToLog();
  testing_support::LogCapture log;
  testing::internal::CaptureStderr();
  SDL_Log("a message from SDL %d", 7);
  // ALSA reports through the handler its snd_lib_error points at, as it does when no card is found.
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  void* alsa = SDL_LoadObject("libasound.so.2");
  ASSERT_NE(alsa, nullptr) << "SDL's ALSA is part of Debian's SDL";
  auto* handler = static_cast<Handler*>(SDL_LoadFunction(alsa, "snd_lib_error"));
  ASSERT_NE(handler, nullptr);
  (*handler)("confmisc.c", 767, "parse_card", -2, "cannot find card '%d'", 0);
  SDL_UnloadObject(alsa);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(log.hasPart("SDL: a message from SDL 7"));
  EXPECT_TRUE(log.hasPart("sound: ALSA: cannot find card '0' (No such file or directory) in parse_card"));
  EXPECT_EQ(printed.find("cannot find card"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("a message from SDL"), std::string::npos) << printed;
}

}  // namespace
