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

/// The length of the well-formed UTF-8 sequence at the start of `s` and its code point; 0 when
/// it is not one (stray continuation bytes, overlong forms, surrogates, past U+10FFFF, cut short).
size_t decodeUtf8(std::string_view s, char32_t& cp);

/// Characters a reader could take for a line break, or that reorder what follows them.
bool breaksOrDisguises(char32_t cp);

}  // namespace engine
