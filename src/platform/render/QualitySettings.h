// QualitySettings: the quality level of the run, an index into named levels (menus show the
// names; the game lowers effects at low levels). Kept per engine, so every run and test starts
// at the default level. Setting a level outside the names is clamped.
#pragma once

#include <string>
#include <vector>

namespace platform {

namespace QualitySettings {
inline constexpr int kDefaultLevel = 3;  // "High"
const std::vector<std::string>& names();
int GetQualityLevel();
void SetQualityLevel(int level, bool applyExpensiveChanges = true);
const std::string& GetQualityName();
// Replaces the names (from project settings or tests); the level is clamped to them.
void SetNames(std::vector<std::string> names);
}  // namespace QualitySettings

}  // namespace platform
