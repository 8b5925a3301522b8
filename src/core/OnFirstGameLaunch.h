// OnFirstGameLaunch: seeds the store's boolean defaults (the level locks) once per installation,
// or at every start when `Reset` is set, and marks the launch with the application's version.
#pragma once

#include <string>

#include "platform/data/OrderedMap.h"
#include "platform/data/RecordRef.h"
#include "platform/object/Component.h"

// The initial value of every boolean the game needs, in authored order.
struct SavedVariables {
    static void Reflect(platform::Registrar<SavedVariables>& r);
    platform::OrderedMap<std::string, bool> BoolSetup;
};

class OnFirstGameLaunch : public platform::Component {
  public:
    static void Reflect(platform::Registrar<OnFirstGameLaunch>& r);
    platform::RecordRef<SavedVariables> InitialVariables;
    bool Reset = false;

    void Awake() override;

  private:
    void SetUp();
};
