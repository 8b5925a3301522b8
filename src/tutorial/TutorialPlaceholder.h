// TutorialPlaceholder: stands in for the tutorial until it is built. It marks the tutorial done
// ("TutorialDone" = "Yes", saved) when it starts, so the next run's intro leads to the hub; a
// LoadSceneDelay beside it then leaves for the hub.
#pragma once

#include "platform/object/Component.h"

class TutorialPlaceholder : public platform::Component {
  public:
    static void Reflect(platform::Registrar<TutorialPlaceholder>& r);
    void Start() override;
};
