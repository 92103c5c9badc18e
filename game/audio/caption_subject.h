#pragma once
// Marks what spoken lines talk about (a planet, the part on show): while one of those lines shows,
// the caption's bubble keeps off it as it keeps off buttons, so the child sees what the guide names.

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

class CaptionSubject : public engine::ComponentOf<CaptionSubject> {
 public:
  std::vector<std::string> clips;  // the clips whose lines talk about it, by name; empty: every line

  /// True when the line of the clip named `clipName` talks about this object. A clip kept per
  /// language ("tr/arrive_mars") counts under its plain name.
  bool talksAbout(std::string_view clipName) const {
    if (clips.empty()) return true;
    for (const std::string& c : clips)
      if (clipName == c || (clipName.size() > c.size() && clipName.ends_with(c) &&
                            clipName[clipName.size() - c.size() - 1] == '/'))
        return true;
    return false;
  }
};
