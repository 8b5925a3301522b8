#include "GameTypes.h"
#include "platform/data/Reflect.h"
#include "tutorial/TutorialPlaceholder.h"

void RegisterTutorialTypes() {
    platform::RegisterType<TutorialPlaceholder>();
}
