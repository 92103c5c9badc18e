// libFuzzer target: any input either fails to decode or decodes to a graph that saves and loads unchanged.
#include <cstdlib>

#include "save/object_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto result = object_stream::decode({data, size});
  if (!result.ok()) return 0;
  const auto bytes = object_stream::encode(result.root);
  const auto again = object_stream::decode(bytes);
  if (!again.ok() || object_stream::encode(again.root) != bytes) std::abort();
  return 0;
}
