#pragma once
// Marks a mission checkpoint with the narration the flight's player speaks on arrival.

#include <cstdint>

#include "engine/component.h"

class SeslendirmeOynatici : public engine::ComponentOf<SeslendirmeOynatici> {
 public:
  int32_t seslendirmeID = 0;  // narration id of this checkpoint

  /// Plays this checkpoint's narration on the flight scene's own player.
  void PlaySeslendirme();
};
