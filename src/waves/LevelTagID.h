// LevelTagID: which level a scene is. Its name prefixes the level's endless-unlock key.
#pragma once

#include <string_view>

enum class LevelTagID { tuto = 0, nova = 1, new_era = 2, one = 3, dante = 4 };

// The value's own name ("nova"); "" for a value outside the enumeration.
std::string_view LevelTagName(LevelTagID id);
