// SetSettings: the quality helper of the intro and the timed loaders. Creating it sets quality
// level 1; SetNormalQuality sets level 0, the game's normal quality, before the next scene.
// ToggleQuality swaps the two (a development aid).
#pragma once

#include "platform/object/Component.h"

class SetSettings : public platform::Component {
  public:
    static void Reflect(platform::Registrar<SetSettings>& r);
    void Awake() override;
    void SetNormalQuality();
    void ToggleQuality();
};
