#pragma once
// Text from outside (addresses, senders, names) as it may appear in a log line: one line, bounded,
// so nothing received can forge or flood the log.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// `text` cut to at most `maximum` bytes (then "...") without splitting a letter, with every
/// character that could break or disguise a line replaced by '?': C0 and C1 controls, DEL, the
/// line and paragraph separators U+2028 and U+2029, bidirectional overrides, and bytes that are
/// not UTF-8.
std::string printable(std::string_view text, size_t maximum = 200);

}  // namespace engine
