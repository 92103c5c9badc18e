// The fuzzer's structure-aware mutator: from the game's own files it reaches, within a few
// thousand edits, files that decode yet cost a large part of the decoder's budget, which random
// byte edits almost never build.
#include <gtest/gtest.h>

#include "fuzz/stream_mutator.h"
#include "save/object_stream.h"
#include "tests/save/samples.h"

namespace {

TEST(StreamMutator, ReachesFilesNearTheBudgetFromTheGamesOwn) {
  uint64_t most = 0;
  unsigned seed = 1;
  for (const auto& root : samples::allGraphs()) {
    const auto start = object_stream::encode(root);
    for (int k = 0; k < 400; ++k) {
      std::vector<uint8_t> bytes = start;
      for (int edit = 0; edit < 3; ++edit) stream_mutator::Mutator(bytes, 300000, seed++).mutate();
      const auto decoded = object_stream::decode(bytes);
      if (decoded.ok()) most = std::max(most, decoded.cost.values);
    }
  }
  EXPECT_GT(most, uint64_t{4} << 20) << "the costliest file that decoded took " << most << " bytes";
}

}  // namespace
