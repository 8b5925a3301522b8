// Compiled on its own so that Constant.h stays self-contained.
#include "core/Constant.h"
