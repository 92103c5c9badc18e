#pragma once
// Text from outside (addresses, senders, names) as it may appear in a log line: one line, bounded,
// so nothing received can forge or flood the log.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// `text` with control characters replaced by '?' and cut to `maximum` bytes (then "...").
std::string printable(std::string_view text, size_t maximum = 200);

}  // namespace engine
