// The crew that shares out a frame's pixel jobs does every piece once, job after job.
#include "platform/sdl/work_crew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

using engine::sdl::WorkCrew;

TEST(WorkCrew, DoesEveryPieceOnceJobAfterJob) {
  WorkCrew crew(3);
  for (const int count : {1, 2, 7, 64, 0, 17, 300}) {
    for (int round = 0; round < 50; ++round) {
      std::vector<std::atomic<int>> done(static_cast<size_t>(count));
      crew.run(count, [&](int piece) { done[static_cast<size_t>(piece)]++; });
      for (int i = 0; i < count; ++i) ASSERT_EQ(done[static_cast<size_t>(i)].load(), 1) << count << " pieces, piece " << i;
    }
  }
}

TEST(WorkCrew, WithoutHelpersWorksOnTheCallersThread) {
  WorkCrew crew(0);
  int sum = 0;  // not atomic: only this thread may touch it
  crew.run(10, [&](int piece) { sum += piece; });
  EXPECT_EQ(sum, 45);
}

}  // namespace
