// EngagedHand: which hand a call concerns, in the game's own numbering (not the controllers').
#pragma once

#include <cstdint>

enum class EngagedHand : int32_t { none = 0, right = 1, left = 2, both = 3 };
