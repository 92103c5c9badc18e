// libFuzzer target: any input either fails to decode or decodes to a graph that saves and loads
// unchanged, and costs no more to read once written than it was charged for. A structure-aware
// mutator edits counts, lengths, references and strings as well as bytes.
#include <cstdlib>

#include "fuzz/stream_mutator.h"
#include "save/object_stream.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  // Half the edits are the stream's own kind, half libFuzzer's byte edits.
  if (seed % 2 == 0) {
    std::vector<uint8_t> bytes(data, data + size);
    if (stream_mutator::Mutator(bytes, maxSize, seed / 2).mutate() && bytes.size() <= maxSize) {
      std::copy(bytes.begin(), bytes.end(), data);
      return bytes.size();
    }
  }
  return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto result = object_stream::decode({data, size});
  if (!result.ok()) return 0;
  const auto bytes = object_stream::encode(result.root);
  const auto again = object_stream::decode(bytes);
  if (!again.ok() || object_stream::encode(again.root) != bytes) std::abort();
  if (again.cost.reading > result.cost.values || again.cost.values != result.cost.values) std::abort();
  return 0;
}
