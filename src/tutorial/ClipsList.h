// ClipsList: the tutorial's voice clips, on a parent of the flags; voice cues pick theirs by name.
#pragma once

#include <vector>

#include "platform/audio/SoundEffect.h"
#include "platform/object/Component.h"

class ClipsList : public platform::Component {
  public:
    static void Reflect(platform::Registrar<ClipsList>& r);
    std::vector<platform::SoundEffect> Clips;
};
