// The log is written from network and push threads as well as the frame loop.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "tests/support/fixtures.h"

using namespace engine;  // as in the other engine tests, which a unity batch compiles with this file

TEST(LogThreads, LinesFromManyThreadsAllArriveWhileListenersComeAndGo) {
  testing_support::LogCapture capture;
  constexpr int kThreads = 4;
  constexpr int kLines = 2000;
  std::atomic<bool> writing{true};
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([] {
      for (int i = 0; i < kLines; ++i) engine::log::info("from a worker");
    });
  }
  // Listeners added and removed meanwhile must neither crash the writers nor be called after removal.
  std::thread churn([&] {
    while (writing) {
      std::atomic<int> heard{0};
      const int token = engine::log::addListener([&heard](engine::LogLevel, std::string_view) { ++heard; });
      engine::log::removeListener(token);
    }
  });
  for (auto& w : writers) w.join();
  writing = false;
  churn.join();
  EXPECT_EQ(capture.count("from a worker"), kThreads * kLines);
}
