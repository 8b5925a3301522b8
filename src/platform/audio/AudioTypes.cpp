/*
 * Registers AudioSource through RegisterType, as the audio part's component type.
 */
#include "platform/EngineTypes.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/Reflect.h"

namespace platform {

void RegisterAudioTypes() {
    RegisterType<AudioSource>();
}

}  // namespace platform
