#pragma once
// Marks a panel that takes the whole screen for a grown-up (the addition gate, the maker's other
// games): while one is open no caption shows, so the guide's bubble never sits over its tiles.
// The line goes on speaking; its bubble comes back if the panel closes while it plays.

#include "engine/component.h"

class CaptionCover : public engine::ComponentOf<CaptionCover> {};
