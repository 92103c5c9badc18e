// libFuzzer target: any text either parses into commands or is refused with the number of the
// line at fault; it never crashes, hangs or throws.
#include <cstdlib>
#include <string>

#include "engine/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto script = engine::parseInputScript(std::string(reinterpret_cast<const char*>(data), size), error);
  if (!script && error.rfind("line ", 0) != 0) std::abort();
  return 0;
}
