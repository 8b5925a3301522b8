/*
 * Switches the global quality level between 0 and 1, on creation and through two methods that
 * event lists can bind.
 */
#include "SceneManagement/SetSettings.h"

#include "platform/data/Reflect.h"
#include "platform/render/QualitySettings.h"

using platform::QualitySettings::GetQualityLevel;
using platform::QualitySettings::SetQualityLevel;

void SetSettings::Reflect(platform::Registrar<SetSettings>& r) {
    r.Method("SetNormalQuality", &SetSettings::SetNormalQuality);
    r.Method("ToggleQuality", &SetSettings::ToggleQuality);
}

void SetSettings::Awake() {
    SetQualityLevel(1, true);
}

void SetSettings::SetNormalQuality() {
    SetQualityLevel(0, true);
}

// Any level other than 0 goes to 0, so 1 and 2 both become 0.
void SetSettings::ToggleQuality() {
    SetQualityLevel(GetQualityLevel() == 0 ? 1 : 0, true);
}
