#pragma once
// The badge award screen.

#include "platform/component.h"

class BadgeCanvasAnimation : public engine::ComponentOf<BadgeCanvasAnimation> {};
