// libFuzzer target: any text parses into entries without throwing, with no float that is not
// finite, and the file a store writes from those entries reads back as the same entries.
#include <cmath>
#include <cstdlib>

#include "engine/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using engine::PreferenceStore;
  const auto parsed = PreferenceStore::parse({reinterpret_cast<const char*>(data), size});
  for (const auto& [key, value] : parsed.values) {
    if (const auto* f = std::get_if<float>(&value); f && !std::isfinite(*f)) std::abort();
  }
  std::vector<std::string> skipped;
  const std::string written = PreferenceStore::format(parsed.values, &skipped);
  const auto again = PreferenceStore::parse(written);
  if (!again.problem.empty() || !again.dropped.empty()) std::abort();
  if (skipped.empty() && again.values != parsed.values) std::abort();
  return 0;
}
