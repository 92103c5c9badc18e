// libFuzzer target: any input either fails to decode or decodes to a graph that saves and loads
// unchanged, and costs no more to read once written than it was charged for. The one-pass reader
// of the writer's own streams and the general reader are held to each other on every input: the
// same values at the same cost, or the same refusal. A structure-aware mutator edits counts,
// lengths, references and strings as well as bytes.
#include <cstdlib>
#include <variant>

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
  // Half the byte edits are made to the stream as the writer puts it down, so that the one-pass
  // reader meets streams near its own shape about as often as the general reader meets the rest.
  if (seed % 4 == 1) {
    const auto decoded = object_stream::decode({data, size}, object_stream::Reader::General);
    if (decoded.ok()) {
      const auto bytes = object_stream::encode(decoded.root);
      if (bytes.size() <= maxSize) {
        std::copy(bytes.begin(), bytes.end(), data);
        size = bytes.size();
      }
    }
  }
  return LLVMFuzzerMutate(data, size, maxSize);
}

namespace {

using object_stream::DecodeResult;
using object_stream::Reader;

bool same(const DecodeResult& a, const DecodeResult& b) {
  return a.error == b.error && (!a.ok() || (object_stream::sameValues(a.root, b.root) && a.cost == b.cost));
}

// What the general reader alone makes of `input` is what `read` says; let go before going on, so
// that a hostile input's values are held no more often than the round trip holds them.
void generalAgrees(std::span<const uint8_t> input, const DecodeResult& read) {
  if (!same(read, object_stream::decode(input, Reader::General))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input{data, size};
  // Whichever reader decode() took, it answers as the general reader does.
  const auto result = object_stream::decode(input);
  generalAgrees(input, result);
  if (!result.ok()) return 0;

  const auto bytes = object_stream::encode(result.root);
  // Whatever the writer puts down (but a null root) is read in one pass, as the general reader reads it.
  const bool nullRoot = std::holds_alternative<object_stream::NullRoot>(result.root);
  const auto again = object_stream::decode(bytes, nullRoot ? Reader::Any : Reader::Written);
  if (!again.ok() || object_stream::encode(again.root) != bytes) std::abort();
  if (again.cost.reading > result.cost.values || again.cost.values != result.cost.values) std::abort();
  generalAgrees(bytes, again);
  return 0;
}
