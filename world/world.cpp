// The world library's markers are header-only; this unit keeps the library non-empty.
#include "world/id.h"
#include "world/object_type.h"
