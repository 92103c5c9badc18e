#pragma once
// The game's pictures by art key ("planet", "coin", "button", ...); how to add one is at the
// top of content/art.cpp.

#include <string_view>
#include <vector>

#include "engine/art.h"

namespace content {

/// The "button" drawing's icons are numbered 0 (none) to kButtonIconCount - 1.
inline constexpr int kButtonIconCount = 18;

/// The drawing of the art key `art`, or null when there is none (the painter then draws a
/// soft rounded rectangle).
engine::Drawing drawingNamed(std::string_view art);

/// Every art key that has a drawing, in table order.
std::vector<std::string_view> artNames();

}  // namespace content
