/*
 * Reads and writes the quality names and level held by the current engine's PresentationSystem.
 * Both setters store first and clamp afterwards, because either a new level or a shorter list can
 * leave the index out of range.
 */
#include "platform/render/QualitySettings.h"

#include "platform/render/PresentationSystem.h"

namespace platform::QualitySettings {

namespace {
void Clamp(PresentationSystem& p) {
    const int top = static_cast<int>(p.qualityNames.size()) - 1;
    // The order matters: with no names top is -1, and the second test brings the level back to 0.
    // With six names, 9 becomes 5.
    if (p.qualityLevel > top) p.qualityLevel = top;
    if (p.qualityLevel < 0) p.qualityLevel = 0;
}
}  // namespace

const std::vector<std::string>& names() {
    return PresentationSystem::Get().qualityNames;
}

int GetQualityLevel() {
    return PresentationSystem::Get().qualityLevel;
}

// Headless there is nothing to rebuild, so expensive changes cost nothing either way.
void SetQualityLevel(int level, bool) {
    PresentationSystem& p = PresentationSystem::Get();
    p.qualityLevel = level;
    Clamp(p);
}

const std::string& GetQualityName() {
    PresentationSystem& p = PresentationSystem::Get();
    static const std::string none;
    return p.qualityNames.empty() ? none : p.qualityNames[static_cast<size_t>(p.qualityLevel)];
}

void SetNames(std::vector<std::string> names) {
    PresentationSystem& p = PresentationSystem::Get();
    p.qualityNames = std::move(names);
    Clamp(p);
}

}  // namespace platform::QualitySettings
