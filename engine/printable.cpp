#include "engine/printable.h"

namespace engine {

std::string printable(std::string_view text, size_t maximum) {
  std::string out;
  for (char c : text.substr(0, maximum)) {
    const auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7F) ? '?' : c;
  }
  if (text.size() > maximum) out += "...";
  return out;
}

}  // namespace engine
